/*
 * Positions, measures and tests stdio streams through the POSIX calls beneath them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "system.h"

namespace host {

bool seekStdioFile(std::FILE* file, int64_t offset, int origin) { return fseeko(file, off_t(offset), origin) == 0; }

int64_t tellStdioFile(std::FILE* file) { return int64_t(ftello(file)); }

std::optional<int64_t> bytesLeftInFile(std::FILE* file) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The stream's own position, not the descriptor's, so bytes read ahead into the buffer still
    // count as left: 100 bytes at position 40 leave 60.
    const int64_t at = tellStdioFile(file);
    if (at < 0) return std::nullopt;
    return int64_t(info.st_size) - at;
}

bool isTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

}  // namespace host
