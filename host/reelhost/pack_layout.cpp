#include "pack_layout.h"

#include <cstring>
#include <string>

#include "command_error.h"
#include "format/strip_layout.h"
#include "format/strip_plan.h"

namespace reelhost {

namespace {

// "a strip of 2 frames of 320 x 240 with 8 leading rows"
std::string stripOf(const NewStrip& s) {
    return "a strip of " + std::to_string(s.frameCount) + (s.frameCount == 1 ? " frame of " : " frames of ") +
           std::to_string(s.frameWidth) + " x " + std::to_string(s.frameHeight) +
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
        throw CommandError(stripOf(s) + " needs cells of " + std::to_string(cellHeight) +
                           " rows; a grid column holds at most " + std::to_string(MaxGridImageRows));
    if (s.frameWidth > INT16_MAX)
        throw CommandError(stripOf(s) + " needs an image wider than the host's, which are at most 32767 columns");
    const int64_t fileBytes = s.frameCount * cellHeight * s.frameWidth * 4 + s.frameWidth * TrailerBlockBytesPerColumn;
    if (fileBytes > INT32_MAX)
        throw CommandError(stripOf(s) + " would be " + std::to_string(fileBytes) +
                           " bytes long; a strip holds at most 2147483647");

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
    deriveGrid(&layout);
    StripPlan plan{};
    if (!planOpenedRecord(&layout, &plan)) {
        // The grid fields are 16-bit: take the column count from the ceiling itself.
        const int64_t capacity = MaxGridImageRows / cellHeight;
        const int64_t gridColumns = (s.frameCount + capacity - 1) / capacity;
        const int64_t imageCols = gridColumns * (s.frameWidth + GridColumnGap) - GridColumnGap;
        throw CommandError(stripOf(s) + " needs " + std::to_string(gridColumns) + " grid columns, an image " +
                           std::to_string(imageCols) + " columns wide; the host's images are at most 32767");
    }
    LayoutRecord record;
    std::memcpy(record.data(), &layout, sizeof layout);
    return record;
}

}  // namespace reelhost
