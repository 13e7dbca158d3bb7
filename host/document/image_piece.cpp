/*
 * Copies between a piece's buffer and image rows, in either direction, through one walk over the
 * offsets. forEachRun works out where matching bytes lie on both sides, and toImage and fromImage
 * supply only the direction of the memcpy.
 */
#include "image_piece.h"

#include <cstring>

namespace host {

bool Piece::interleaved() const {
    return pixelStride == size_t(planes) && planeStride == 1 && firstPlane == 0 && lastPlane == planes - 1;
}

namespace {

// copy(image offset, buffer offset, bytes) for every run the two share.
template <typename Copy>
void forEachRun(const Piece& p, size_t imageStride, int32_t row0, int32_t row1, int32_t col0, int32_t col1,
                Copy copy) {
    const bool interleaved = p.interleaved();
    const size_t planes = size_t(p.planes);
    for (int32_t r = row0; r < row1; ++r) {
        // Image offsets count from row0 and col0, buffer offsets from the piece's own top and
        // left. With left 10, col0 12 and a pixelStride of 4, the buffer offset starts 8 bytes
        // into its row.
        const size_t imageRow = size_t(r - row0) * imageStride;
        const size_t bufferRow = size_t(r) * p.rowStride + size_t(col0 - p.left) * p.pixelStride;
        if (interleaved) {
            // A row at a time, because rowStride may be larger than the pixels of a row.
            copy(imageRow, bufferRow, size_t(col1 - col0) * planes);
            continue;
        }
        // In other layouts neighbouring samples need not touch, so each byte is placed by itself;
        // the buffer's planes count from firstPlane, the image's from 0.
        for (int32_t c = 0; c < col1 - col0; ++c)
            for (int32_t plane = p.firstPlane; plane <= p.lastPlane; ++plane)
                copy(imageRow + size_t(c) * planes + size_t(plane),
                     bufferRow + size_t(c) * p.pixelStride + size_t(plane - p.firstPlane) * p.planeStride, 1);
    }
}

}  // namespace

void Piece::toImage(uint8_t* image, size_t imageStride, int32_t row0, int32_t row1, int32_t col0,
                    int32_t col1) const {
    forEachRun(*this, imageStride, row0, row1, col0, col1,
               [&](size_t at, size_t from, size_t n) { std::memcpy(image + at, buffer + from, n); });
}

void Piece::fromImage(const uint8_t* image, size_t imageStride, int32_t row0, int32_t row1, int32_t col0,
                      int32_t col1) const {
    forEachRun(*this, imageStride, row0, row1, col0, col1,
               [&](size_t at, size_t to, size_t n) { std::memcpy(buffer + to, image + at, n); });
}

}  // namespace host
