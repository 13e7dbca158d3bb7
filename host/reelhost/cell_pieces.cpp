/*
 * Puts a cell of the strip into words for messages, and turns away pieces whose planes lie apart
 * before anyone copies their rows as whole pixels.
 */
#include "cell_pieces.h"

#include "host.h"

namespace reelhost {

// Cells from frameCount on are blank: with 4 frames, cell 3 is "frame 3's cell" and cell 4 is
// "blank cell 4".
std::string cellText(const StripPlan& plan, int32_t cell) {
    return (cell < plan.frameCount ? "frame " + std::to_string(cell) + "'s cell " : "blank cell " + std::to_string(cell) + " ") +
           host::areaText(cellAreaOf(&plan, cell));
}

// Leaves why untouched when it returns true.
bool cellInWholePixels(const host::Piece& piece, const StripPlan& plan, int32_t cell, std::string* why) {
    if (piece.interleaved()) return true;
    *why = "the module laid " + cellText(plan, cell) +
           " out with its planes apart; the host passes cells to and from images as whole pixels only";
    return false;
}

}  // namespace reelhost
