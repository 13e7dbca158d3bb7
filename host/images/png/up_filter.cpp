#include "paeth_filter.h"

namespace images {

namespace {

constexpr uint8_t PaethType = 4;
constexpr size_t PixelBytes = 4;

// Branch-free, so that the compiler can do many bytes at once.
inline uint8_t predict(int left, int up, int upLeft) {
    int toLeft = up - upLeft, toUp = left - upLeft;
    int pa = toLeft < 0 ? -toLeft : toLeft;
    int pb = toUp < 0 ? -toUp : toUp;
    int pc = toLeft + toUp < 0 ? -(toLeft + toUp) : toLeft + toUp;
    int other = pb <= pc ? up : upLeft;
    return uint8_t(pa <= pb && pa <= pc ? left : other);
}

}  // namespace

void paethFilterRow(const uint8_t* row, const uint8_t* above, size_t bytes, uint8_t* out) {
    *out++ = PaethType;
    size_t first = bytes < PixelBytes ? bytes : PixelBytes;
    for (size_t i = 0; i < first; ++i) out[i] = uint8_t(row[i] - predict(0, above[i], 0));
    for (size_t i = first; i < bytes; ++i)
        out[i] = uint8_t(row[i] - predict(row[i - PixelBytes], above[i], above[i - PixelBytes]));
}

}  // namespace images
