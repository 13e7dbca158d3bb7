// The grid image of a new strip, made from its frames: what `reelhost pack`
// feeds to the save's window. It is read whole grid rows at a time, as the
// window reads it, and fills each grid row frame by frame, so that one image
// file is open at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "format/strip_layout.h"
#include "image_rows.h"

namespace reelhost {

class FrameGridSource : public host::RowSource {
public:
    // Opens frame k's rows; called once per frame, in frame order.
    using OpenFrame = std::function<std::unique_ptr<host::RowSource>(int32_t frame)>;

    // The images hold whole cells when imagesHoldLeadingRows; otherwise each
    // cell's leading rows are filled with leadingColour (four bytes, plane 0 first).
    FrameGridSource(const StripLayout& layout, OpenFrame openFrame, bool imagesHoldLeadingRows,
                    std::array<uint8_t, 4> leadingColour);

    host::ImageShape shape() const override { return shape_; }
    // count is a whole number of grid rows; throws std::runtime_error otherwise.
    void getRows(uint8_t* rows, int32_t count) override;

private:
    void fillGridRow(uint8_t* rows, int32_t gridRow);

    StripLayout layout_;
    OpenFrame openFrame_;
    bool imagesHoldLeadingRows_;
    std::array<uint8_t, 4> leadingColour_;
    host::ImageShape shape_;
    int32_t cellHeight_;
    int32_t row_ = 0;  // next image row, at the top of a grid row
};

}  // namespace reelhost
