#include "unfilter.h"

#include <cstdlib>

namespace images {

namespace {

enum : uint8_t { None, Sub, Up, Average, Paeth };

inline uint8_t paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// The pixel size as a constant lets the compiler keep a pixel in registers.
template <int N>
bool unfilter(uint8_t type, const uint8_t* __restrict in, const uint8_t* __restrict above, uint8_t* __restrict out,
              size_t bytes) {
    switch (type) {
    case None:
        for (size_t i = 0; i < bytes; ++i) out[i] = in[i];
        return true;
    case Sub:
        for (size_t i = 0; i < N && i < bytes; ++i) out[i] = in[i];
        for (size_t i = N; i < bytes; ++i) out[i] = uint8_t(in[i] + out[i - N]);
        return true;
    case Up:
        for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(in[i] + above[i]);
        return true;
    case Average:
        for (size_t i = 0; i < N && i < bytes; ++i) out[i] = uint8_t(in[i] + (above[i] >> 1));
        for (size_t i = N; i < bytes; ++i) out[i] = uint8_t(in[i] + ((out[i - N] + above[i]) >> 1));
        return true;
    case Paeth:
        for (size_t i = 0; i < N && i < bytes; ++i) out[i] = uint8_t(in[i] + above[i]);
        for (size_t i = N; i < bytes; ++i) out[i] = uint8_t(in[i] + paeth(out[i - N], above[i], above[i - N]));
        return true;
    default:
        return false;
    }
}

}  // namespace

bool unfilterRow(uint8_t type, const uint8_t* filtered, const uint8_t* above, uint8_t* out, size_t bytes,
                 int pixelBytes) {
    return pixelBytes == 3 ? unfilter<3>(type, filtered, above, out, bytes)
                           : unfilter<4>(type, filtered, above, out, bytes);
}

}  // namespace images
