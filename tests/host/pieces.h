// Pieces as a test hands them to a store: whole pixels, rows back to back.
#pragma once

#include "document.h"

namespace pieces {

inline host::Piece fullWidth(int32_t top, int32_t bottom, int32_t cols, uint8_t* bytes) {
    host::Piece piece;
    piece.top = top;
    piece.bottom = bottom;
    piece.right = cols;
    piece.buffer = bytes;
    piece.rowStride = size_t(cols) * 4;
    piece.pixelStride = 4;
    piece.planeStride = 1;
    piece.lastPlane = 3;
    return piece;
}

}  // namespace pieces
