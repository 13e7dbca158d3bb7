/*
 * Builds the grid image row of cells by row of cells, pulling each frame's pixels straight into
 * its place in the caller's buffer. getRows splits a request into grid rows and advances row_, and
 * fillGridRow turns a grid row and column into a frame number. Gaps, blank cells and coloured
 * leading rows are filled here, while the remaining rows come from the image that openFrame_
 * returns. Reading is forward only, as row_ never goes back.
 */
#include "frame_grid_source.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "layout_fields.h"

namespace reelhost {

namespace {

constexpr uint8_t GapByte = 0xBF;  // what an open shows between grid columns; a save never reads it

}  // namespace

FrameGridSource::FrameGridSource(const StripLayout& layout, OpenFrame openFrame, bool imagesHoldLeadingRows,
                                 std::array<uint8_t, 4> leadingColour)
    : layout_(layout),
      openFrame_(std::move(openFrame)),
      imagesHoldLeadingRows_(imagesHoldLeadingRows),
      leadingColour_(leadingColour),
      shape_(gridImageShape(layout)),
      cellHeight_(int32_t(layout.frameHeight) + layout.leadingRows) {}

void FrameGridSource::getRows(uint8_t* rows, int32_t count) {
    // Part of a grid row cannot be served: each image is closed once its cell is filled, so its
    // remaining rows could not be read later.
    if (count % cellHeight_ != 0 || count > shape_.rows - row_)
        throw std::runtime_error("the grid image is read whole grid rows of " + std::to_string(cellHeight_) +
                                 " rows at a time, within its " + std::to_string(shape_.rows) + " rows");
    for (int32_t done = 0; done < count; done += cellHeight_, row_ += cellHeight_)
        fillGridRow(rows + size_t(done) * shape_.rowBytes(), row_ / cellHeight_);
}

void FrameGridSource::fillGridRow(uint8_t* rows, int32_t gridRow) {
    const size_t rowBytes = shape_.rowBytes(), frameBytes = size_t(layout_.frameWidth) * 4;
    // The distance between the left edges of neighbouring cells: frames 10 pixels wide with a gap
    // of 2 give 40 + 8 = 48 bytes, so column 2 starts at byte 96.
    const size_t pitchBytes = frameBytes + size_t(layout_.columnGap) * 4;
    const int32_t frameRows = imagesHoldLeadingRows_ ? cellHeight_ : layout_.frameHeight;
    const int32_t colourRows = imagesHoldLeadingRows_ ? 0 : layout_.leadingRows;
    for (int32_t c = 0; c < layout_.gridColumns; ++c) {
        const int32_t k = gridRow * layout_.gridColumns + c;
        uint8_t* cell = rows + size_t(c) * pitchBytes;
        // The last column is left out because no gap follows it.
        for (int32_t y = 0; y < cellHeight_ && c + 1 < layout_.gridColumns; ++y)
            std::memset(cell + size_t(y) * rowBytes + frameBytes, GapByte, pitchBytes - frameBytes);
        // Frames fill the grid in reading order, so only cells after the last frame are blank:
        // with 4 columns and 6 frames, grid row 1 has frames 4 and 5, then two blanks.
        if (k >= layout_.frameCount) {  // a blank cell
            for (int32_t y = 0; y < cellHeight_; ++y) std::memset(cell + size_t(y) * rowBytes, 0, frameBytes);
            continue;
        }
        std::unique_ptr<host::RowSource> frame = openFrame_(k);
        const host::ImageShape given = frame->shape();
        if (given.cols != layout_.frameWidth || given.rows != frameRows || given.planes != 4)
            throw std::runtime_error("frame " + std::to_string(k) + " is now " + std::to_string(given.cols) + " x " +
                                     std::to_string(given.rows) + " pixels, not " + std::to_string(layout_.frameWidth) +
                                     " x " + std::to_string(frameRows));
        for (int32_t y = 0; y < cellHeight_; ++y) {
            uint8_t* row = cell + size_t(y) * rowBytes;
            // One row at a time, because a frame's successive rows lie a whole grid image row
            // apart in the buffer.
            if (y >= colourRows) frame->getRows(row, 1);
            else
                for (size_t at = 0; at < frameBytes; at += 4) std::memcpy(row + at, leadingColour_.data(), 4);
        }
    }
}

}  // namespace reelhost
