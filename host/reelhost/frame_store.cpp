/*
 * Writes each frame's image during the very call that delivers its cell, and holds the module to
 * the layout's order of pieces. cell_ and gapDue_ together name the one piece that may come next;
 * put compares its area with the plan's, and they advance only when a piece is accepted. finish
 * then uses cell_ to tell whether the grid was completed.
 */
#include "frame_store.h"

#include <string>

#include "cell_pieces.h"
#include "host_error.h"
#include "record_plan.h"

namespace reelhost {

FrameStore::FrameStore(const StripLayout& layout, bool keepLeadingRows, CreateFrame createFrame)
    : plan_(host::planOf(layout)),
      firstRow_(keepLeadingRows ? 0 : layout.leadingRows),
      createFrame_(std::move(createFrame)) {
    grid_.cols = plan_.imageCols;
    grid_.rows = plan_.imageRows;
}

host::ImageShape FrameStore::frameShape() const {
    host::ImageShape frame;
    frame.cols = plan_.frameWidth;
    frame.rows = plan_.cellHeight - firstRow_;
    return frame;
}

void FrameStore::begin(const host::Document& doc) {
    if (doc.cols != grid_.cols || doc.rows != grid_.rows)
        throw host::HostError("the module described a " + std::to_string(doc.cols) + " x " +
                              std::to_string(doc.rows) + " image, not the " + std::to_string(grid_.cols) + " x " +
                              std::to_string(grid_.rows) + " grid of its layout record");
}

bool FrameStore::put(const host::Piece& piece, std::string* why) {
    const AreaRect area = areaOf(piece);
    const int32_t cell = cell_;
    if (cell == plan_.cellCount) {
        *why = "the module delivered the area " + host::areaText(area) + " after the last cell of the grid";
        return false;
    }
    // A gap belongs to the cell on its right, so cell_ stays the same while its gap is taken.
    const AreaRect due = gapDue_ ? gapAreaBefore(&plan_, cell) : cellAreaOf(&plan_, cell);
    if (!sameArea(area, due)) {
        *why = "the module delivered the area " + host::areaText(area) + " where the layout puts " +
               (gapDue_ ? "the gap " + host::areaText(due) + " left of " : std::string()) + cellText(plan_, cell) +
               " next";
        return false;
    }
    if (gapDue_) {
        gapDue_ = false;
        return true;
    }
    // Cells from frameCount on are blank: they are counted, but no encoder is created.
    if (cell < plan_.frameCount) {
        if (!cellInWholePixels(piece, plan_, cell, why)) return false;
        const host::ImageShape frame = frameShape();
        std::unique_ptr<host::RowSink> image = createFrame_(cell);
        image->begin(frame);
        // Starts below the leading rows that are left out: a cell of 70 rows with 6 of them gives
        // 64 rows from row 6.
        forRowRuns(piece, frame.rowBytes(), firstRow_, frame.rows,
                   [&](const uint8_t* rows, int32_t count) { image->putRows(rows, count); });
        image->finish();
    }
    cell_ = cell + 1;
    // With 3 columns, gaps come before cells 1 and 2 but not before cell 3, which starts a grid
    // row. None is due after the last cell.
    gapDue_ = cell_ < plan_.cellCount && cell_ % plan_.gridColumns != 0;
    return true;
}

void FrameStore::finish() {
    if (cell_ != plan_.cellCount)
        throw host::HostError("the module delivered " + std::to_string(cell_) + " of the grid's " +
                              std::to_string(plan_.cellCount) + " cells");
}

}  // namespace reelhost
