#include "same_file.h"

#include <filesystem>
#include <system_error>

#include "host_error.h"
#include "stdio_file.h"

namespace reelhost {

namespace fs = std::filesystem;

namespace {

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    const fs::path first = fs::u8path(a), second = fs::u8path(b);
    if (fs::equivalent(first, second, error)) return true;  // links and the same device and inode
    // Equal names, even for a file not made yet (a sidecar named as its image).
    const fs::path left = fs::absolute(first, error).lexically_normal();
    const fs::path right = fs::absolute(second, error).lexically_normal();
    return !error && left == right;
}

}  // namespace

void refuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs) {
    if (output.empty() || output == StandardOutput) return;
    for (const std::string& input : inputs)
        if (!input.empty() && input != StandardOutput && sameFile(output, input))
            throw host::HostError(output +
                                  (output == input ? " is named twice" : " is the same file as " + input) +
                                  "; reelhost never writes over a file it reads or writes in the same run");
}

}  // namespace reelhost
