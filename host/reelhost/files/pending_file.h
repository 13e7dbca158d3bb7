// A file written under a temporary name beside its target and renamed over the
// target only when complete, so that a failure never leaves a half-written file.
// A target that is a device or a pipe (/dev/null, /dev/full) is written in
// place: a rename would replace the device itself, and it keeps nothing to lose.
#pragma once

#include <deque>
#include <string>

namespace reelhost {

class PendingFile {
public:
    explicit PendingFile(std::string target);
    ~PendingFile();  // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const { return temporary_; }
    const std::string& target() const { return target_; }
    bool inPlace() const { return inPlace_; }
    // Renames the temporary file over the target; throws host::HostError on failure.
    void commit();

private:
    std::string target_;
    bool inPlace_;
    std::string temporary_;
    bool committed_ = false;
};

// Files that appear together or not at all: a failed rename removes the
// targets that were already renamed.
class PendingGroup {
public:
    PendingFile& add(std::string target);
    void commit();  // throws host::HostError

private:
    std::deque<PendingFile> files_;
};

}  // namespace reelhost
