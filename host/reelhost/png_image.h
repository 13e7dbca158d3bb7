// PNG files of the grid image: 8-bit RGBA, the four bytes of every pixel kept
// exactly as the module delivered them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace reelhost {

struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows from the top, 4 bytes a pixel
    std::string convertedFrom;    // empty for 8-bit RGBA; else what the file held, e.g. "8-bit RGB"
};

// Throws PngError when the image cannot be encoded or the file cannot be written.
void writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels);

// Any PNG; images that are not 8-bit RGBA are converted to it (opaque alpha,
// 16-bit samples cut to their high byte). Throws PngError.
RgbaImage readPng(const std::string& path);

}  // namespace reelhost
