// An area of the image in pixels, as the host's 16-bit fields hold it.
#pragma once

#include <stdint.h>

struct AreaRect {
    int16_t top;
    int16_t left;
    int16_t bottom;  // one past the last row
    int16_t right;   // one past the last column
};

inline bool sameArea(const AreaRect& a, const AreaRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
