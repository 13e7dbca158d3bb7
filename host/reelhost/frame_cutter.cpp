/*
 * Cuts a grid image into its frames, each written to a sink that createFrame_ makes for its index.
 * begin checks the described shape against the layout, putRows takes whole grid rows from top to
 * bottom and counts them in row_, and finish checks that the count reached the grid's height. Each
 * frame is begun, filled and finished before the next is created.
 */
#include "frame_cutter.h"

#include <stdexcept>
#include <string>

#include "layout_fields.h"

namespace reelhost {

FrameCutter::FrameCutter(const StripLayout& layout, bool keepLeadingRows, CreateFrame createFrame)
    : layout_(layout),
      keepLeadingRows_(keepLeadingRows),
      createFrame_(std::move(createFrame)),
      grid_(gridImageShape(layout)),
      cellHeight_(int32_t(layout.frameHeight) + layout.leadingRows) {}

host::ImageShape FrameCutter::frameShape() const {
    host::ImageShape frame;
    frame.cols = layout_.frameWidth;
    frame.rows = keepLeadingRows_ ? cellHeight_ : layout_.frameHeight;
    return frame;
}

void FrameCutter::begin(const host::ImageShape& shape) {
    // The four planes matter to cutGridRow, which counts four bytes to a pixel.
    if (shape.cols != grid_.cols || shape.rows != grid_.rows || shape.planes != 4)
        throw std::runtime_error("the module described a " + std::to_string(shape.cols) + " x " +
                                 std::to_string(shape.rows) + " image, not the " + std::to_string(grid_.cols) + " x " +
                                 std::to_string(grid_.rows) + " grid of its layout record");
}

void FrameCutter::putRows(const uint8_t* rows, int32_t count) {
    if (count % cellHeight_ != 0 || count > grid_.rows - row_)
        throw std::runtime_error("the grid image is taken whole grid rows of " + std::to_string(cellHeight_) +
                                 " rows at a time, within its " + std::to_string(grid_.rows) + " rows");
    for (int32_t done = 0; done < count; done += cellHeight_, row_ += cellHeight_)
        cutGridRow(rows + size_t(done) * grid_.rowBytes(), row_ / cellHeight_);
}

void FrameCutter::cutGridRow(const uint8_t* rows, int32_t gridRow) {
    // The distance between neighbouring cells includes the gap: with frames 10 wide and a gap of 2
    // it is 48 bytes, so column 3 starts 144 bytes into a row.
    const size_t pitchBytes = (size_t(layout_.frameWidth) + size_t(layout_.columnGap)) * 4;
    const int32_t firstRow = keepLeadingRows_ ? 0 : layout_.leadingRows;
    for (int32_t c = 0; c < layout_.gridColumns; ++c) {
        // Frames are numbered along the grid rows: with 5 columns, column 2 of grid row 1 is frame
        // 7, which is blank when frameCount is 7.
        const int32_t k = gridRow * layout_.gridColumns + c;
        if (k >= layout_.frameCount) return;  // blank cells end the last grid row
        std::unique_ptr<host::RowSink> frame = createFrame_(k);
        frame->begin(frameShape());
        for (int32_t y = firstRow; y < cellHeight_; ++y) frame->putRows(rows + size_t(y) * grid_.rowBytes() + c * pitchBytes, 1);
        frame->finish();
    }
}

void FrameCutter::finish() {
    // putRows has already refused any excess, so a difference here means that rows are missing.
    if (row_ != grid_.rows)
        throw std::runtime_error("the module delivered " + std::to_string(row_) + " of the grid's " +
                                 std::to_string(grid_.rows) + " rows");
}

}  // namespace reelhost
