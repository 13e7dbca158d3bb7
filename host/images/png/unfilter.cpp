#include "unfilter.h"

#include <cstring>

// Every target of the project is x86 with SSE2 (the i686 builds enable it).
#include <emmintrin.h>

namespace images {

namespace {

enum : uint8_t { None, Sub, Up, Average, Paeth };

// Sub, Average and Paeth depend on the pixel to the left, so a row is undone
// pixel by pixel; each pixel's bytes are the lanes of one register, in 16
// bits so that the predictors' sums do not wrap.
template <int N>
inline __m128i loadPixel(const uint8_t* p) {
    int32_t v = 0;
    std::memcpy(&v, p, N);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

template <int N>
inline void storePixel(uint8_t* p, __m128i v) {
    int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
    std::memcpy(p, &packed, N);
}

inline __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// The byte sum of a filtered pixel and its prediction, kept in 16-bit lanes:
// adding bytes wraps each low byte and leaves the high bytes zero.
inline __m128i addBytes(__m128i x, __m128i prediction) { return _mm_add_epi8(x, prediction); }

template <int N, uint8_t Type>
void unfilterPixels(const uint8_t* in, const uint8_t* above, uint8_t* out, size_t bytes) {
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    for (size_t i = 0; i + N <= bytes; i += N) {
        __m128i x = loadPixel<N>(in + i);
        if (Type == Sub) {
            a = addBytes(x, a);
        } else {
            __m128i b = loadPixel<N>(above + i);
            if (Type == Average) {
                a = addBytes(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1));
            } else {
                // |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |a + b - 2c|
                __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
                __m128i pc = absolute(_mm_add_epi16(pa, pb));
                pa = absolute(pa);
                pb = absolute(pb);
                // Ties go to a, then to b: c, replaced by b where pb is
                // smallest, replaced by a where pa is.
                __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
                __m128i nearest = _mm_xor_si128(c, _mm_and_si128(_mm_xor_si128(b, c), _mm_cmpeq_epi16(smallest, pb)));
                nearest = _mm_xor_si128(nearest, _mm_and_si128(_mm_xor_si128(a, nearest), _mm_cmpeq_epi16(smallest, pa)));
                a = addBytes(x, nearest);
            }
            c = b;
        }
        storePixel<N>(out + i, a);
    }
}


// The pixel size as a constant lets the compiler keep a pixel in registers.
template <int N>
bool unfilter(uint8_t type, const uint8_t* __restrict in, const uint8_t* __restrict above, uint8_t* __restrict out,
              size_t bytes) {
    switch (type) {
    case None:
        std::memcpy(out, in, bytes);
        return true;
    case Up:
        for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(in[i] + above[i]);
        return true;
    case Sub: unfilterPixels<N, Sub>(in, above, out, bytes); return true;
    case Average: unfilterPixels<N, Average>(in, above, out, bytes); return true;
    case Paeth: unfilterPixels<N, Paeth>(in, above, out, bytes); return true;
    default: return false;
    }
}

}  // namespace

bool unfilterRow(uint8_t type, const uint8_t* filtered, const uint8_t* above, uint8_t* out, size_t bytes,
                 int pixelBytes) {
    return pixelBytes == 3 ? unfilter<3>(type, filtered, above, out, bytes)
                           : unfilter<4>(type, filtered, above, out, bytes);
}

}  // namespace images
