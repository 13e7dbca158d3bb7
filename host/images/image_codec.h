// What the image file codecs (PNG, PAM) share: their error and what opening
// an image for reading gives.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "image_rows.h"

namespace images {

// One sentence that names the file and says what is wrong with it.
struct ImageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OpenedImage {
    std::unique_ptr<host::RowSource> rows;  // 8-bit RGBA rows, whatever the file holds
    std::string convertedFrom;              // empty for 8-bit RGBA; else what the file held, e.g. "8-bit RGB"
};

}  // namespace images
