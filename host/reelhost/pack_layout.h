// The layout record of a new strip, as the editor builds it when it saves a
// new document in the module's format: the magic, the frame count and size,
// the fields no one interprets, and the grid that an open of the result derives.
#pragma once

#include <array>
#include <cstdint>

#include "image_rows.h"
#include "layout_fields.h"

namespace reelhost {

struct UninterpretedFields {
    uint32_t formatWord = 0;
    uint16_t opaqueShort = 0;
    std::array<uint8_t, 10> tailBytes{};
};

// The fields of layout that no one interprets, for a new strip that keeps them.
UninterpretedFields fieldsOf(const StripLayout& layout);

struct NewStrip {
    int64_t frameCount = 0;
    int64_t frameWidth = 0, frameHeight = 0;  // pixels of one frame, leading rows not counted
    int64_t leadingRows = 0;
    UninterpretedFields fields;
};

// What a pack takes from the command line and the fields file for the strip
// it makes of its frames.
struct PackFields {
    StripLayout from{};      // the fields file's record, with the options' fields over it
    bool fromFile = false;   // a fields file was given
    int leadingRows = -1;    // --leading-rows; -1: none given, the fields file's or none
};

// Whether frames of shape are whole cells of the fields file's strip, leading
// rows included, as `frames` writes them by default.
bool framesAreWholeCells(const PackFields& fields, const host::ImageShape& shape);

// The new strip of count frames of shape, with the fields' leading rows and
// uninterpreted fields. Throws host::HostError for leading rows that cannot
// be added to such frames.
NewStrip newStripOf(const PackFields& fields, int64_t count, const host::ImageShape& shape);

// Throws host::HostError with the limit, in one sentence, when a save cannot
// carry that many frames. Cheap: callers test it before opening any image.
void checkFrameCount(int64_t frameCount);

// Throws host::HostError with the first limit of the module's plan that the
// strip breaks, in the plan's words.
StripLayout newStripLayout(const NewStrip& strip);

}  // namespace reelhost
