// One piece of an open or a save: an area of the image and its bytes in the
// module's buffer, laid out as the module described them. Stores copy pieces
// between that buffer and wherever they keep the image's rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

struct Piece {
    int32_t top = 0, left = 0, bottom = 0, right = 0;  // image pixels; bottom and right one past
    uint8_t* buffer = nullptr;                         // the area's first byte in the module's buffer
    size_t rowStride = 0, pixelStride = 0, planeStride = 0;
    int32_t firstPlane = 0, lastPlane = 0;             // the planes the buffer holds
    int32_t planes = 4;                                // the image's planes

    int32_t rows() const { return bottom - top; }
    int32_t cols() const { return right - left; }
    // Whole pixels back to back in each row, as the module lays out its strips.
    bool interleaved() const;
    // Interleaved, and its rows back to back as well: one run of bytes.
    bool contiguous() const { return interleaved() && rowStride == size_t(cols()) * size_t(planes); }

    // Copy the piece's rows row0 to row1 - 1 (counted from its top) and image
    // columns col0 to col1 - 1 into or out of image bytes that begin at pixel
    // (row0, col0) and hold rows imageStride apart. Planes the buffer does not
    // hold stay as they are in the image.
    void toImage(uint8_t* image, size_t imageStride, int32_t row0, int32_t row1, int32_t col0, int32_t col1) const;
    void fromImage(const uint8_t* image, size_t imageStride, int32_t row0, int32_t row1, int32_t col0,
                   int32_t col1) const;
    // All of the piece, into or out of image rows that begin at its top left.
    void toImage(uint8_t* image, size_t imageStride) const { toImage(image, imageStride, 0, rows(), left, right); }
    void fromImage(const uint8_t* image, size_t imageStride) const {
        fromImage(image, imageStride, 0, rows(), left, right);
    }
};

}  // namespace host
