#include "stdio_file.h"

#include <windows.h>

#include <cerrno>

#include "command_error.h"
#include "host_error.h"

namespace reelhost {

StdioFile::StdioFile(const std::string& path, const char* mode, const std::string& shownAs)
    : name_(shownAs.empty() ? path : shownAs), file_(std::fopen(path.c_str(), mode)) {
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
    if (std::fclose(file) != 0) throw CommandError("cannot write " + name_ + ": " + host::runtimeErrorText(errno));
}

int processorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return int(info.dwNumberOfProcessors);
}

}  // namespace reelhost
