#include "stdio_file.h"

#include <windows.h>

#include <cerrno>

#include "command_error.h"
#include "host_error.h"

namespace reelhost {

namespace {

// errno cleared first, so that a failure that sets none is not told by a
// reason left over from an earlier call.
std::FILE* openFile(const std::string& path, const char* mode) {
    errno = 0;
    return std::fopen(path.c_str(), mode);
}

}  // namespace

StdioFile::StdioFile(const std::string& path, const char* mode, const std::string& shownAs)
    : name_(shownAs.empty() ? path : shownAs), file_(openFile(path, mode)) {
    if (!file_)
        throw CommandError("cannot " + std::string(mode[0] == 'w' ? "create " : "open ") + name_ + ": " +
                           host::runtimeErrorText(errno));
    // Large transfers: the codecs pass whole grid rows, and header reads stay cheap.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

StdioFile::~StdioFile() {
    if (file_) std::fclose(file_);
}

void StdioFile::close() {
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) throw CommandError("cannot write " + name_ + ": " + host::runtimeErrorText(errno));
}

int processorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return int(info.dwNumberOfProcessors);
}

}  // namespace reelhost
