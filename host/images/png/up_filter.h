// PNG's Up filter for 8-bit rows: on frames of natural content, and on a grid
// of frames whose rows repeat their neighbours', it leaves long runs of zeros
// that deflate packs tightly, and undoing it is one addition a byte, which
// keeps decoding cheap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace images {

// Writes the filter type byte and then bytes filtered bytes of row, predicted
// from above (the previous row, all zeros for the first one).
void upFilterRow(const uint8_t* row, const uint8_t* above, size_t bytes, uint8_t* out);

}  // namespace images
