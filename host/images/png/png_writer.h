// Writing 8-bit RGBA PNG from rows that arrive in order, compressed on several
// cores, holding only a few groups of rows at once.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "image_rows.h"

namespace images {

// out stays the caller's, who closes it; its errors and the writer's are
// reported as host::HostError naming `name`. threads: compressing threads, 0 for
// one per core; at most 8, which bounds the memory the writer takes.
std::unique_ptr<host::RowSink> pngWriter(std::FILE* out, const std::string& name, int threads);

}  // namespace images
