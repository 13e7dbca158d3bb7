// The 16-bit wrap the host's geometry uses, and the ceiling of the grid.
#pragma once

#include <stdint.h>

// A 32-bit value cut to 16 bits, as the host's 16-bit image sizes are.
inline int16_t wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// The quotient rounded up, for a positive divisor and a dividend of 0 or more.
inline int32_t ceilDiv(int32_t dividend, int32_t divisor) {
    return dividend / divisor + (dividend % divisor != 0 ? 1 : 0);
}
