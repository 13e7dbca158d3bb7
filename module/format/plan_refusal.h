// Why a plan refused a strip: the limit, the field that broke it, its value,
// and the one sentence a host prints for it, so that no host words the limits
// again. Pure: no host calls, no allocation, no runtime library.
#pragma once

#include <stdint.h>

// One refusal per limit, the strip's and the grid's in the order the plans
// test them (strip_plan.h); the magic, which a host checks first, last.
enum PlanRefusal : int32_t {
    RefusedNothing = 0,
    // The strip, whatever its grid.
    RefusedNoFrames,          // frameCount >= 1
    RefusedNoFrameWidth,      // frameWidth >= 1
    RefusedEmptyCell,         // frameHeight + leadingRows >= 1
    RefusedTallCell,          // frameHeight + leadingRows <= 30000
    RefusedLargeCell,         // cell bytes <= INT32_MAX
    RefusedLongStrip,         // frameCount x cell bytes <= INT32_MAX
    // The grid.
    RefusedNegativeGap,       // columnGap >= 0
    RefusedNoGridRows,        // gridRows >= 1
    RefusedNoGridColumns,     // gridColumns >= 1
    RefusedTooFewCells,       // gridRows x gridColumns >= frameCount
    RefusedWideImage,         // image columns <= 32767
    RefusedTallImage,         // image rows <= 32767
    RefusedNotDerivedGrid,    // an opened record holds the grid deriveGrid gives
    // A save.
    RefusedManyFramesToWrite, // frameCount <= 32767
    RefusedLongFile,          // file bytes, trailer block included, <= INT32_MAX
    // The record.
    RefusedMagic,             // magic == "Tqpk"
};

// A refusal with what broke it: field is the record's field or the quantity
// made from it (never null), value what the strip has, limit what it may have
// (for RefusedNotDerivedGrid, the value deriveGrid gives). RefusedNothing, an
// empty field and zeros when nothing was refused.
struct PlanLimit {
    PlanRefusal refusal;
    const char* field;
    int64_t value;
    int64_t limit;
};

// Writes the refusal's one plain English sentence, with its value and limit,
// into text (capacity bytes, always NUL-terminated when capacity >= 1; cut
// short when too small) and returns the sentence's full length without the NUL.
// Nothing refused gives an empty text.
int32_t refusalSentence(const PlanLimit* limit, char* text, int32_t capacity);
