// Opening a file to write it from its start (POSIX only).
#pragma once

#include <string>

namespace host {

// open() with access (O_WRONLY or O_RDWR) and O_CREAT, emptying the file as
// O_TRUNC would but only when it holds something: ext4 flushes on close any
// file that was truncated to empty, and a new file written in one go then
// pays for starting its own writeback. -1 with errno on failure.
int openForRewrite(const std::string& path, int access);

}  // namespace host
