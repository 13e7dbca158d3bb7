/*
 * Positions, measures and tests stdio streams through the Windows C runtime, with 64-bit offsets
 * throughout.
 */
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "system.h"

namespace host {

bool seekStdioFile(std::FILE* file, int64_t offset, int origin) { return _fseeki64(file, offset, origin) == 0; }

int64_t tellStdioFile(std::FILE* file) { return _ftelli64(file); }

std::optional<int64_t> bytesLeftInFile(std::FILE* file) {
    // This variant has a 64-bit st_size: a 5 GiB file at position 1 GiB leaves 4 GiB, more than 32
    // bits could hold.
    struct _stati64 info;
    if (_fstati64(_fileno(file), &info) != 0 || !(info.st_mode & _S_IFREG)) return std::nullopt;
    const int64_t at = tellStdioFile(file);
    if (at < 0) return std::nullopt;
    return int64_t(info.st_size) - at;
}

bool isTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

}  // namespace host
