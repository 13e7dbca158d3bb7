// A file written under a temporary name beside its target and renamed over the
// target only when complete, so that a failure never leaves a half-written file.
#pragma once

#include <string>

namespace reelhost {

class PendingFile {
public:
    explicit PendingFile(std::string target);
    ~PendingFile();  // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const { return temporary_; }
    // Renames the temporary file over the target; throws CommandError on failure.
    void commit();

private:
    std::string target_, temporary_;
    bool committed_ = false;
};

}  // namespace reelhost
