#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host_error.h"
#include "system.h"

namespace reelhost {

std::FILE* openStdioFile(const std::string& path, const char* mode, std::string& reason) {
    // Cleared first, so that a failure that sets none is not told by a reason
    // left over from an earlier call.
    errno = 0;
    std::FILE* file = nullptr;
    if (mode[0] != 'w') {
        file = std::fopen(path.c_str(), mode);
    } else if (const int fd = host::openForRewrite(path, O_WRONLY); fd >= 0) {
        file = ::fdopen(fd, mode);
        if (!file) {
            const int error = errno;
            ::close(fd);
            errno = error;
        }
    }
    if (!file) reason = host::runtimeErrorText(errno);
    return file;
}

bool createNewFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return ::close(fd), true;
    if (errno == EEXIST) return false;
    throw host::HostError(host::fileFailure(path, true, host::systemErrorText()));
}

void replaceFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw host::HostError("cannot rename " + from + " to " + to + ": " + host::systemErrorText());
}

bool nameListed(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace reelhost
