// The grid image of an opened strip, cut into its frames: what `reelhost
// frames` gives the open's window instead of an image encoder. It takes whole
// grid rows, as the window gives them, and writes their frames one after the
// other, so that no grid image is built and one image file is open at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "format/strip_layout.h"
#include "image_rows.h"

namespace reelhost {

class FrameCutter : public host::RowSink {
public:
    // Creates frame k's encoder; called once per frame, in frame order.
    using CreateFrame = std::function<std::unique_ptr<host::RowSink>(int32_t frame)>;

    // Each frame image holds its cell's leading rows when keepLeadingRows,
    // else only the frame's own rows.
    FrameCutter(const StripLayout& layout, bool keepLeadingRows, CreateFrame createFrame);

    // The shape each frame image has.
    host::ImageShape frameShape() const;

    void begin(const host::ImageShape& shape) override;
    // count is a whole number of grid rows; throws std::runtime_error otherwise.
    void putRows(const uint8_t* rows, int32_t count) override;
    void finish() override;

private:
    void cutGridRow(const uint8_t* rows, int32_t gridRow);

    StripLayout layout_;
    bool keepLeadingRows_;
    CreateFrame createFrame_;
    host::ImageShape grid_;
    int32_t cellHeight_;
    int32_t row_ = 0;  // next image row, at the top of a grid row
};

}  // namespace reelhost
