// The store of an open that `reelhost frames` uses: each frame's image is
// written as soon as the module delivers the frame's cell, straight from the
// module's buffer, so that no grid image and no grid row is ever held. The
// gap pieces and blank cells are checked to lie where the layout puts them,
// and dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "document.h"
#include "reelpack/host_interface.h"

namespace reelhost {

class FrameStore : public host::ImageStore {
public:
    // Creates frame k's encoder; called once per frame, in frame order.
    using CreateFrame = std::function<std::unique_ptr<host::RowSink>(int32_t frame)>;

    // Each frame image holds its cell's leading rows when keepLeadingRows,
    // else only the frame's own rows. Throws std::runtime_error when layout
    // describes no strip the module opens.
    FrameStore(const StripLayout& layout, bool keepLeadingRows, CreateFrame createFrame);

    // The shape each frame image has.
    host::ImageShape frameShape() const;

    // Throws when the module describes another image than the layout's grid.
    void begin(const host::Document& doc) override;
    host::ImageShape shape() const override { return grid_; }
    // Takes the pieces in the order the module delivers them, grid row by grid
    // row, left to right: cell, gap, cell, and so on. Any other piece is
    // refused, and so is a cell whose planes lie apart.
    bool put(const host::Piece& piece, std::string* why) override;
    // Throws when cells are missing.
    void finish() override;

private:
    StripPlan plan_;
    int32_t firstRow_;  // of a cell, the first its frame's image holds
    CreateFrame createFrame_;
    host::ImageShape grid_;
    int32_t cell_ = 0;     // the cell delivered next
    bool gapDue_ = false;  // the gap left of that cell comes first
};

}  // namespace reelhost
