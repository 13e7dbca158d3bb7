// The grid image of a new strip, row by row from the top, made from its frames:
// what `reelhost pack` feeds to the save. Only the frames of the grid row being
// read are open at a time, so memory stays at one grid row of decoders.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
    void getRows(uint8_t* rows, int32_t count) override;

private:
    void nextRow(uint8_t* row);

    StripLayout layout_;
    OpenFrame openFrame_;
    bool imagesHoldLeadingRows_;
    std::array<uint8_t, 4> leadingColour_;
    host::ImageShape shape_;
    int32_t cellHeight_;
    int32_t row_ = 0;                                     // next image row
    std::vector<std::unique_ptr<host::RowSource>> open_;  // the frames of the current grid row
};

}  // namespace reelhost
