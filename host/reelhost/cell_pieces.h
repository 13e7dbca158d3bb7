// What the frames command's store and the pack command's feed share: the
// strip's plan, by which each knows where the module's next piece lies, and
// the rows of one cell as they lie in the module's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image_piece.h"
#include "reelpack/host_interface.h"

namespace reelhost {

// "frame 3's cell (0, 330, 240, 650)", "blank cell 4 (...)"
std::string cellText(const StripPlan& plan, int32_t cell);

// Whether the piece holds whole four-byte pixels back to back, the layout in
// which cells pass between the module's buffer and the frames' images; false
// with the reason in why.
bool cellInWholePixels(const host::Piece& piece, const StripPlan& plan, int32_t cell, std::string* why);

// Calls use(first row, count) over count rows of the piece from row index
// from, which hold rowBytes bytes each: once when they lie back to back in the
// module's buffer, else once a row.
template <typename Use>
void forRowRuns(const host::Piece& piece, size_t rowBytes, int32_t from, int32_t count, Use use) {
    if (count <= 0) return;
    uint8_t* first = piece.buffer + size_t(from) * piece.rowStride;
    if (piece.rowStride == rowBytes) return use(first, count);
    for (int32_t r = 0; r < count; ++r) use(first + size_t(r) * piece.rowStride, 1);
}

// The piece's area, as the module named it.
inline AreaRect areaOf(const host::Piece& piece) {
    return AreaRect{int16_t(piece.top), int16_t(piece.left), int16_t(piece.bottom), int16_t(piece.right)};
}

}  // namespace reelhost
