// PNG's Paeth filter for 8-bit RGBA rows: on frames of natural content it
// leaves mostly zeros and short runs, which run-length deflate packs tightly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace images {

// Writes the filter type byte and then bytes filtered bytes of row, predicted
// from above (the previous row, all zeros for the first one).
void paethFilterRow(const uint8_t* row, const uint8_t* above, size_t bytes, uint8_t* out);

}  // namespace images
