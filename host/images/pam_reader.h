// netpbm PAM input: 8-bit RGB_ALPHA (depth 4) as it is, 8-bit RGB (depth 3)
// with an opaque alpha added. Anything else is refused.
#pragma once

#include <cstdio>
#include <string>

#include "image_codec.h"

namespace images {

// Reads the header from in, which the caller opened in binary mode and closes;
// name labels the messages. Throws host::HostError for a header that is malformed,
// describes other samples, or promises more bytes than the file holds; the
// rows' source throws host::HostError when the file ends early.
OpenedImage openPam(std::FILE* in, const std::string& name);

// The same without the length check, for a stream where more images follow:
// a file cut short shows only when its rows are read.
OpenedImage readPam(std::FILE* in, const std::string& name);

}  // namespace images
