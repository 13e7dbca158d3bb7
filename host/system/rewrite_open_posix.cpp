/*
 * Opens or creates a file for rewriting and returns its descriptor only once old content of a
 * regular file is gone.
 */
#include "system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

int openForRewrite(const std::string& path, int access) {
    const int fd = ::open(path.c_str(), access | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || (S_ISREG(status.st_mode) && status.st_size > 0 && ::ftruncate(fd, 0) != 0)) {
        // close may change errno, and the caller reads the reason from it after the -1.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace host
