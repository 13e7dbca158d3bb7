#include "strip_target.h"

#include <filesystem>
#include <vector>

#include "commands.h"
#include "frame_list.h"
#include "host_error.h"
#include "stdio_file.h"
#include "unique_name.h"

namespace reelhost {

namespace {

// Only the temporary name beside it is ever made, and nothing is committed to
// it; its own unique part keeps it off anything already there.
std::string inTemporaryFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) throw host::HostError("there is no temporary folder for the strip: " + error.message());
    return inFolder(folder.u8string(), "reelhost-strip-" + host::uniqueSuffix());
}

}  // namespace

StripTarget::StripTarget(const std::string& target, std::FILE* standardOutput)
    : standardOutput_(target == StandardOutput ? standardOutput : nullptr),
      file_(group_.add(standardOutput_ ? inTemporaryFolder() : target)) {}

void StripTarget::commit(RunState& run) {
    if (!standardOutput_) return group_.commit(run);
    // As a commit: a cancel before it sends nothing, one during it waits.
    if (!run.beginCommit()) throw host::HostError("cancelled");
    try {
        StdioFile in(file_.path(), "rb");
        std::vector<char> buffer(1 << 20);
        while (const size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get()))
            if (std::fwrite(buffer.data(), 1, got, standardOutput_) != got) break;
        if (std::ferror(in.get())) throw host::HostError(file_.path() + ": cannot be read back");
        if (std::ferror(standardOutput_) || std::fflush(standardOutput_) != 0)
            throw host::HostError("standard output: cannot be written: " + host::writeErrorText(standardOutput_));
    } catch (...) {
        run.commitFailed();
        throw;
    }
    run.commitDone();
}

}  // namespace reelhost
