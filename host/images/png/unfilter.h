// Undoing PNG's five row filters (None, Sub, Up, Average, Paeth) for 8-bit
// RGB and RGBA rows: the fast path's share of decoding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace images {

// Writes the row's bytes to out from its filtered bytes and the row above
// (all zeros above the first row); pixelBytes is 3 or 4. out may not overlap
// filtered or above. False for a filter type beyond the five.
bool unfilterRow(uint8_t type, const uint8_t* filtered, const uint8_t* above, uint8_t* out, size_t bytes,
                 int pixelBytes);

}  // namespace images
