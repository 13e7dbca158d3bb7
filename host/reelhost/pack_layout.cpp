#include "pack_layout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "document.h"
#include "host_error.h"
#include "reelpack/host_interface.h"
#include "record_plan.h"

namespace reelhost {

namespace {

// "a strip of 2 frames of 320 x 240 with 8 leading rows"
std::string stripOf(const NewStrip& s) {
    return "a strip of " + std::to_string(s.frameCount) + (s.frameCount == 1 ? " frame of " : " frames of ") +
           std::to_string(s.frameWidth) + " x " + std::to_string(s.frameHeight) +
           (s.leadingRows ? " with " + std::to_string(s.leadingRows) + " leading rows" : std::string());
}

void refuse(const NewStrip& s, const PlanLimit& limit) {
    throw host::HostError(stripOf(s) + " cannot be packed: " + host::refusalText(limit));
}

}  // namespace

UninterpretedFields fieldsOf(const StripLayout& layout) {
    UninterpretedFields fields{layout.formatWord, layout.opaqueShort, {}};
    std::memcpy(fields.tailBytes.data(), layout.tailBytes, sizeof layout.tailBytes);
    return fields;
}

// The rows of a cell of the fields file's strip.
int32_t fieldsCellRows(const PackFields& fields) { return int32_t(fields.from.frameHeight) + fields.from.leadingRows; }

bool framesAreWholeCells(const PackFields& fields, const host::ImageShape& shape) {
    return fields.leadingRows < 0 && fields.fromFile && fields.from.leadingRows != 0 &&
           shape.rows == fieldsCellRows(fields);
}

NewStrip newStripOf(const PackFields& fields, int64_t count, const host::ImageShape& shape) {
    NewStrip strip;
    strip.frameCount = count;
    strip.frameWidth = shape.cols;
    strip.leadingRows = fields.leadingRows >= 0 ? fields.leadingRows : fields.fromFile ? fields.from.leadingRows : 0;
    const bool wholeCells = framesAreWholeCells(fields, shape);
    strip.frameHeight = shape.rows - (wholeCells ? strip.leadingRows : 0);
    // Leading rows are added above a frame in their colour; a negative
    // count would take rows of the frame away instead.
    if (strip.leadingRows < 0 && !wholeCells)
        throw host::HostError("the fields give " + std::to_string(strip.leadingRows) +
                              " leading rows, which cannot be added to frames of " + std::to_string(shape.rows) +
                              " rows; frames of whole cells of " + std::to_string(fieldsCellRows(fields)) +
                              " rows can be packed");
    strip.fields = fieldsOf(fields.from);
    return strip;
}

void checkFrameCount(int64_t frameCount) {
    if (frameCount < 1) throw host::HostError("there are no frames to pack");
    if (frameCount > MaxWriteFrames)
        throw host::HostError(host::refusalText(PlanLimit{RefusedManyFramesToWrite, "frameCount", frameCount, MaxWriteFrames}));
}

StripLayout newStripLayout(const NewStrip& s) {
    checkFrameCount(s.frameCount);
    // Sizes the record's 16-bit fields cannot carry never reach the plan
    // whole: they are told here by the limit that they break in any case, in
    // the plan's order (the cell before the image's sides); the plan judges
    // the rest.
    const int64_t cellHeight = s.frameHeight + s.leadingRows;
    if (cellHeight > MaxGridImageRows)
        refuse(s, PlanLimit{RefusedTallCell, "cell height", cellHeight, MaxGridImageRows});
    if (s.frameWidth > host::MaxImageSide)
        refuse(s, PlanLimit{RefusedWideImage, "image columns", s.frameWidth, host::MaxImageSide});
    if (s.frameHeight > host::MaxImageSide)
        refuse(s, PlanLimit{RefusedTallImage, "image rows", s.frameHeight, host::MaxImageSide});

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
    host::planOf(layout, true, stripOf(s) + " cannot be packed");
    return layout;
}

}  // namespace reelhost
