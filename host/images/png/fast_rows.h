// The rows of an 8-bit RGB or RGBA PNG without interlacing, the layout of
// nearly every PNG a grid image comes back as: inflated by the build's
// fastest zlib codec and unfiltered here, without libspng.
#pragma once

#include <memory>

#include "image_rows.h"
#include "png_input.h"

namespace images {

// input has been read up to the image data, its header checked by libspng.
// pixelBytes: 3 (RGB) or 4 (RGBA). Throws host::HostError.
std::unique_ptr<host::RowSource> fastRows(std::unique_ptr<PngInput> input, const host::ImageShape& shape,
                                          int pixelBytes);

}  // namespace images
