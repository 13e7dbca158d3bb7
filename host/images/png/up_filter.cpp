/*
 * Writes the Up type byte, then each byte's difference from above modulo 256: 3 - 5 gives 254.
 */
#include "up_filter.h"

namespace images {

namespace {

constexpr uint8_t UpType = 2;

}  // namespace

void upFilterRow(const uint8_t* row, const uint8_t* above, size_t bytes, uint8_t* out) {
    *out++ = UpType;
    for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(row[i] - above[i]);
}

}  // namespace images
