// The grid image of an opened strip, cut into its frames as the rows arrive:
// what `reelhost frames` gives the open instead of an image encoder. Each grid
// row's frames go to their own encoders, so no grid image is ever built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
    void putRows(const uint8_t* rows, int32_t count) override;
    void finish() override;

private:
    void nextRow(const uint8_t* row);

    StripLayout layout_;
    bool keepLeadingRows_;
    CreateFrame createFrame_;
    host::ImageShape grid_;
    int32_t cellHeight_;
    int32_t row_ = 0;
    std::vector<std::unique_ptr<host::RowSink>> open_;  // the frames of the current grid row
};

}  // namespace reelhost
