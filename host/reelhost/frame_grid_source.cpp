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
      cellHeight_(int32_t(layout.frameHeight) + layout.leadingRows) {
    shape_ = gridImageShape(layout);
}

void FrameGridSource::getRows(uint8_t* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i) nextRow(rows + size_t(i) * shape_.rowBytes());
}

void FrameGridSource::nextRow(uint8_t* row) {
    if (row_ >= shape_.rows) throw std::runtime_error("the grid image has no rows left");
    const int32_t cellRow = row_ % cellHeight_;
    const int32_t firstFrame = row_ / cellHeight_ * layout_.gridColumns;
    const int32_t frameRows = imagesHoldLeadingRows_ ? cellHeight_ : layout_.frameHeight;
    if (cellRow == 0) {
        open_.clear();
        for (int32_t k = firstFrame; k < firstFrame + layout_.gridColumns && k < layout_.frameCount; ++k) {
            open_.push_back(openFrame_(k));
            const host::ImageShape frame = open_.back()->shape();
            if (frame.cols != layout_.frameWidth || frame.rows != frameRows || frame.planes != 4)
                throw std::runtime_error("frame " + std::to_string(k) + " is now " + std::to_string(frame.cols) +
                                         " x " + std::to_string(frame.rows) + " pixels, not " +
                                         std::to_string(layout_.frameWidth) + " x " + std::to_string(frameRows));
        }
    }
    const size_t frameBytes = size_t(layout_.frameWidth) * 4, pitchBytes = frameBytes + size_t(layout_.columnGap) * 4;
    const bool leading = cellRow < layout_.leadingRows && !imagesHoldLeadingRows_;
    for (int32_t c = 0; c < layout_.gridColumns; ++c) {
        uint8_t* cell = row + size_t(c) * pitchBytes;
        if (size_t(c) >= open_.size()) std::memset(cell, 0, frameBytes);  // a blank cell
        else if (!leading) open_[size_t(c)]->getRows(cell, 1);
        else
            for (size_t at = 0; at < frameBytes; at += 4) std::memcpy(cell + at, leadingColour_.data(), 4);
        if (c + 1 < layout_.gridColumns) std::memset(cell + frameBytes, GapByte, pitchBytes - frameBytes);
    }
    if (cellRow == cellHeight_ - 1) open_.clear();
    ++row_;
}

}  // namespace reelhost
