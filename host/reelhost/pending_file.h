// A file written under a temporary name beside its target and renamed over the
// target only when complete, so that a failure never leaves a half-written file.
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
    // Renames the temporary file over the target; throws CommandError on failure.
    void commit();

private:
    std::string target_, temporary_;
    bool committed_ = false;
};

// Files that appear together or not at all: a failed rename removes the
// targets that were already renamed.
class PendingGroup {
public:
    PendingFile& add(std::string target);
    void commit();  // throws CommandError

private:
    std::deque<PendingFile> files_;
};

}  // namespace reelhost
