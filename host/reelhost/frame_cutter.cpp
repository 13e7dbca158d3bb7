#include "frame_cutter.h"

#include <stdexcept>
#include <string>

#include "layout_fields.h"

namespace reelhost {

FrameCutter::FrameCutter(const StripLayout& layout, bool keepLeadingRows, CreateFrame createFrame)
    : layout_(layout),
      keepLeadingRows_(keepLeadingRows),
      createFrame_(std::move(createFrame)),
      cellHeight_(int32_t(layout.frameHeight) + layout.leadingRows) {
    grid_ = gridImageShape(layout);
}

host::ImageShape FrameCutter::frameShape() const {
    host::ImageShape frame;
    frame.cols = layout_.frameWidth;
    frame.rows = keepLeadingRows_ ? cellHeight_ : layout_.frameHeight;
    return frame;
}

void FrameCutter::begin(const host::ImageShape& shape) {
    if (shape.cols != grid_.cols || shape.rows != grid_.rows || shape.planes != 4)
        throw std::runtime_error("the module described a " + std::to_string(shape.cols) + " x " +
                                 std::to_string(shape.rows) + " image, not the " + std::to_string(grid_.cols) + " x " +
                                 std::to_string(grid_.rows) + " grid of its layout record");
}

void FrameCutter::putRows(const uint8_t* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i) nextRow(rows + size_t(i) * grid_.rowBytes());
}

void FrameCutter::nextRow(const uint8_t* row) {
    if (row_ >= grid_.rows) throw std::runtime_error("the module delivered more rows than its grid holds");
    const int32_t cellRow = row_ % cellHeight_;
    const int32_t firstFrame = row_ / cellHeight_ * layout_.gridColumns;
    if (cellRow == 0) {
        for (int32_t k = firstFrame; k < firstFrame + layout_.gridColumns && k < layout_.frameCount; ++k) {
            open_.push_back(createFrame_(k));
            open_.back()->begin(frameShape());
        }
    }
    if (keepLeadingRows_ || cellRow >= layout_.leadingRows) {
        const size_t pitchBytes = (size_t(layout_.frameWidth) + size_t(layout_.columnGap)) * 4;
        for (size_t c = 0; c < open_.size(); ++c) open_[c]->putRows(row + c * pitchBytes, 1);
    }
    if (cellRow == cellHeight_ - 1) {
        for (auto& frame : open_) frame->finish();
        open_.clear();
    }
    ++row_;
}

void FrameCutter::finish() {
    if (row_ != grid_.rows) throw std::runtime_error("the module delivered " + std::to_string(row_) + " of the grid's " +
                                                     std::to_string(grid_.rows) + " rows");
}

}  // namespace reelhost
