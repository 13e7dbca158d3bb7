// What the image file codecs (PNG, PAM) share: what opening an image for
// reading gives, and the host's error, which they throw naming the file.
#pragma once

#include <memory>
#include <string>

#include "host_error.h"
#include "image_rows.h"

namespace images {

struct OpenedImage {
    std::unique_ptr<host::RowSource> rows;  // 8-bit RGBA rows, whatever the file holds
    std::string convertedFrom;              // empty for 8-bit RGBA; else what the file held, e.g. "8-bit RGB"
};

}  // namespace images
