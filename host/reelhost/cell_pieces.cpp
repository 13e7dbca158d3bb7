#include "cell_pieces.h"

#include "host.h"
#include "host_error.h"

namespace reelhost {

StripPlan planOfLayout(const StripLayout& layout) {
    StripPlan plan{};
    if (!planStoredGrid(&layout, &plan))
        throw host::HostError("the layout record of " + std::to_string(layout.frameCount) + " frames of " +
                              std::to_string(layout.frameWidth) + " x " + std::to_string(layout.frameHeight) +
                              " in a grid of " + std::to_string(layout.gridRows) + " x " +
                              std::to_string(layout.gridColumns) + " describes no strip the module can hold");
    return plan;
}

std::string cellText(const StripPlan& plan, int32_t cell) {
    return (cell < plan.frameCount ? "frame " + std::to_string(cell) + "'s cell " : "blank cell " + std::to_string(cell) + " ") +
           host::areaText(cellAreaOf(&plan, cell));
}

bool cellInWholePixels(const host::Piece& piece, const StripPlan& plan, int32_t cell, std::string* why) {
    if (piece.interleaved()) return true;
    *why = "the module laid " + cellText(plan, cell) +
           " out with its planes apart; the host passes cells to and from images as whole pixels only";
    return false;
}

}  // namespace reelhost
