/*
 * Opens a C stream or throws, gives it a 1 MiB buffer, and closes it once: in close(), which
 * reports a failure, or else in the destructor, which ignores it.
 */
#include "stdio_file.h"

#include <cerrno>

#include "host_error.h"
#include "system.h"

namespace reelhost {

namespace {

std::FILE* openOrThrow(const std::string& path, const char* mode, const std::string& name) {
    std::string reason;
    std::FILE* file = openStdioFile(path, mode, reason);
    if (!file) throw host::HostError(host::fileFailure(name, mode[0] == 'w', reason));
    return file;
}

}  // namespace

// name_ is declared before file_, so it is already set when openOrThrow takes it.
StdioFile::StdioFile(const std::string& path, const char* mode, const std::string& shownAs)
    : name_(shownAs.empty() ? path : shownAs), file_(openOrThrow(path, mode, name_)) {
    // Large transfers: the codecs pass whole grid rows, and header reads stay cheap.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

StdioFile::~StdioFile() {
    if (file_) std::fclose(file_);
}

void StdioFile::close() {
    std::FILE* file = file_;
    // Cleared before fclose, so that the destructor does not close the stream again when this
    // throws.
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) throw host::HostError(name_ + ": cannot be written: " + host::runtimeErrorText(errno));
}

}  // namespace reelhost
