// netpbm PAM output: "P7", the image's size, 4 planes of 8-bit RGBA, then the
// rows as they come. The raw path for pipelines.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "image_codec.h"

namespace images {

// Writes to out, which the caller opened in binary mode and closes; name labels
// the messages. The sink throws host::HostError.
std::unique_ptr<host::RowSink> pamWriter(std::FILE* out, const std::string& name);

}  // namespace images
