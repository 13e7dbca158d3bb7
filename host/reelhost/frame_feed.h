// The feed of a save that `reelhost pack` uses: the module asks for the bands
// of frame 0, then frame 1, and so on, each frame's from its top down, and each
// band is filled straight from the frame's image as it is decoded, the leading
// rows in one colour. One image is open at a time and no grid row is held.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "document.h"
#include "format/strip_plan.h"

namespace reelhost {

class FrameFeed : public host::ImageFeed {
public:
    // Opens frame k's rows; called once per frame, in frame order.
    using OpenFrame = std::function<std::unique_ptr<host::RowSource>(int32_t frame)>;

    // The images hold whole cells when imagesHoldLeadingRows; otherwise each
    // cell's leading rows are filled with leadingColour (four bytes, plane 0
    // first). Throws std::runtime_error when layout describes no strip the
    // module can hold.
    FrameFeed(const StripLayout& layout, OpenFrame openFrame, bool imagesHoldLeadingRows,
              std::array<uint8_t, 4> leadingColour);

    // Throws when the document's image is not the layout's grid.
    void begin(const host::Document& doc) override;
    host::ImageShape shape() const override { return grid_; }
    const StripPlan& plan() const { return plan_; }
    // The next rows of the current frame, or the first of the next frame;
    // any other band is refused, since the rows before it are gone.
    bool get(const host::Piece& piece, std::string* why) override;

private:
    void openFrame(int32_t frame);

    StripPlan plan_;
    OpenFrame openFrame_;
    int32_t colourRows_;  // of a cell, those filled with the colour
    std::array<uint8_t, 4> leadingColour_;
    host::ImageShape grid_;
    int32_t frame_ = -1;    // the frame whose rows are given
    int32_t rowsDone_ = 0;  // rows of its cell given so far
    std::unique_ptr<host::RowSource> image_;  // its image, until its last row
};

}  // namespace reelhost
