/*
 * Fills the pixel bands a save asks for by decoding frame images one after another. The
 * constructor turns the layout into a plan, begin compares the document with that plan's grid, and
 * get then serves one band per call. frame_ and rowsDone_ record where the previous band ended,
 * and get accepts just a band that starts there. It checks the request first, then opens an image
 * if a new cell begins, fills the rows and drops the image after the cell's last one.
 */
#include "frame_feed.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cell_pieces.h"
#include "host_error.h"
#include "record_plan.h"

namespace reelhost {

FrameFeed::FrameFeed(const StripLayout& layout, OpenFrame openFrame, bool imagesHoldLeadingRows,
                     std::array<uint8_t, 4> leadingColour)
    : plan_(host::planOf(layout)),
      openFrame_(std::move(openFrame)),
      colourRows_(imagesHoldLeadingRows ? 0 : layout.leadingRows),
      leadingColour_(leadingColour) {
    grid_.cols = plan_.imageCols;
    grid_.rows = plan_.imageRows;
}

void FrameFeed::begin(const host::Document& doc) {
    if (doc.cols != grid_.cols || doc.rows != grid_.rows)
        throw host::HostError("the document is a " + std::to_string(doc.cols) + " x " + std::to_string(doc.rows) +
                              " image, not the " + std::to_string(grid_.cols) + " x " + std::to_string(grid_.rows) +
                              " grid of its layout record");
}

void FrameFeed::openFrame(int32_t frame) {
    image_ = openFrame_(frame);
    frame_ = frame;
    rowsDone_ = 0;
    // Checked before any row is read, since get fills rows of the plan's width and counts on the
    // image for every row that is not coloured.
    const host::ImageShape given = image_->shape();
    const int32_t frameRows = plan_.cellHeight - colourRows_;
    if (given.cols != plan_.frameWidth || given.rows != frameRows || given.planes != 4)
        throw host::HostError("frame " + std::to_string(frame) + " is now " + std::to_string(given.cols) + " x " +
                              std::to_string(given.rows) + " pixels, not " + std::to_string(plan_.frameWidth) +
                              " x " + std::to_string(frameRows));
}

bool FrameFeed::get(const host::Piece& piece, std::string* why) {
    // The next rows: those of the open frame, or the top of the next one.
    const bool cellDone = frame_ < 0 || rowsDone_ == plan_.cellHeight;
    // With cells of 70 rows, a band that ends at row 64 makes the next one start at row 64 of the
    // same frame; one that ends at row 70 moves on to row 0 of the next.
    const int32_t frame = cellDone ? frame_ + 1 : frame_, from = cellDone ? 0 : rowsDone_;
    const AreaRect a = areaOf(piece);
    if (frame == plan_.frameCount) {
        *why = "the module asked for the area " + host::areaText(a) + " after the last frame's rows";
        return false;
    }
    const AreaRect cell = cellAreaOf(&plan_, frame);
    if (a.left != cell.left || a.right != cell.right || a.top != cell.top + from || a.bottom > cell.bottom) {
        *why = "the module asked for the area " + host::areaText(a) + " where the host gives " +
               (from == 0 ? cellText(plan_, frame) + " from its top"
                          : "the rest of " + cellText(plan_, frame) + " from its row " + std::to_string(from)) +
               "; it reads each frame once, in frame order, from the top down";
        return false;
    }
    if (!cellInWholePixels(piece, plan_, frame, why)) return false;
    // Opened only after the checks, so a refused request leaves the position unchanged.
    if (frame != frame_) openFrame(frame);

    // With 3 coloured rows, a band of 4 rows from row 2 gets min(3 - 2, 4) = 1 coloured row and 3
    // from the image; from row 5 the difference is negative and max makes it 0.
    const int32_t rows = a.bottom - a.top, colourRows = std::max(0, std::min(colourRows_ - from, rows));
    const size_t rowBytes = size_t(plan_.rowBytes);
    forRowRuns(piece, rowBytes, 0, colourRows, [&](uint8_t* row, int32_t count) {
        for (size_t at = 0; at < rowBytes * size_t(count); at += 4) std::memcpy(row + at, leadingColour_.data(), 4);
    });
    forRowRuns(piece, rowBytes, colourRows, rows - colourRows,
               [&](uint8_t* row, int32_t count) { image_->getRows(row, count); });
    rowsDone_ = from + rows;
    if (rowsDone_ == plan_.cellHeight) image_.reset();  // closed before the next frame's is opened
    return true;
}

}  // namespace reelhost
