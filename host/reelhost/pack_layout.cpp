#include "pack_layout.h"

#include <cstring>
#include <string>

#include "command_error.h"
#include "export/save_geometry.h"
#include "format/strip_limits.h"
#include "format/strip_trailer.h"

namespace reelhost {

namespace {

std::string framesOf(const NewStrip& s) {
    return std::to_string(s.frameCount) + " frames of " + std::to_string(s.frameWidth) + " x " +
           std::to_string(s.frameHeight) +
           (s.leadingRows ? " with " + std::to_string(s.leadingRows) + " leading rows" : std::string());
}

}  // namespace

void checkFrameCount(int64_t frameCount) {
    if (frameCount < 1) throw CommandError("there are no frames to pack");
    if (frameCount > MaxWriteFrames)
        throw CommandError(std::to_string(frameCount) + " frames are more than a strip can carry: a save writes at most " +
                           std::to_string(MaxWriteFrames));
}

LayoutRecord newStripLayout(const NewStrip& s) {
    checkFrameCount(s.frameCount);
    const int64_t cellHeight = s.frameHeight + s.leadingRows;
    if (s.frameWidth < 1 || cellHeight < 1)
        throw CommandError("frames of " + std::to_string(s.frameWidth) + " x " + std::to_string(cellHeight) +
                           " rows hold no pixels");
    if (cellHeight > MaxGridImageRows)
        throw CommandError(framesOf(s) + " need cells of " + std::to_string(cellHeight) +
                           " rows; a grid column holds at most " + std::to_string(MaxGridImageRows));
    if (s.frameWidth > INT16_MAX)
        throw CommandError(framesOf(s) + " are wider than the host's images, which are at most 32767 columns");
    const int64_t fileBytes = s.frameCount * cellHeight * s.frameWidth * 4 + s.frameWidth * TrailerBlockBytesPerColumn;
    if (fileBytes > INT32_MAX)
        throw CommandError(framesOf(s) + " make a strip of " + std::to_string(fileBytes) +
                           " bytes; a strip holds at most 2147483647");

    // Within these bounds every field fits its 16 or 32 bits; what remains is
    // the width of the grid image.
    StripLayout layout{};
    layout.magic = StripMagic;
    layout.frameCount = int32_t(s.frameCount);
    layout.formatWord = s.fields.formatWord;
    layout.frameWidth = int16_t(s.frameWidth);
    layout.frameHeight = int16_t(s.frameHeight);
    layout.leadingRows = int16_t(s.leadingRows);
    layout.opaqueShort = s.fields.opaqueShort;
    std::memcpy(layout.tailBytes, s.fields.tailBytes.data(), sizeof layout.tailBytes);
    StripPlan plan{};
    if (!planStrip(&layout, &plan)) {
        const int64_t imageCols = int64_t(plan.gridColumns) * (s.frameWidth + GridColumnGap) - GridColumnGap;
        throw CommandError(framesOf(s) + " need " + std::to_string(plan.gridColumns) + " grid columns, an image " +
                           std::to_string(imageCols) + " columns wide; the host's images are at most 32767");
    }
    layout.columnGap = GridColumnGap;
    layout.gridRows = int16_t(plan.gridRows);
    layout.gridColumns = int16_t(plan.gridColumns);
    LayoutRecord record;
    std::memcpy(record.data(), &layout, sizeof layout);
    return record;
}

}  // namespace reelhost
