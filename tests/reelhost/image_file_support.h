// Whole images read and written through the image file factory, for tests that
// look at what a command wrote or prepare what a command reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagefiles {

struct WholeImage {
    int32_t cols = 0, rows = 0;
    std::vector<uint8_t> pixels;  // RGBA rows from the top
    std::string convertedFrom;
};

// Throw host::HostError as the codecs do.
WholeImage read(const std::string& path);
// In rowsPerCall rows at a time.
void write(const std::string& path, int32_t cols, int32_t rows, const std::vector<uint8_t>& pixels,
           int32_t rowsPerCall = 1 << 30);

}  // namespace imagefiles
