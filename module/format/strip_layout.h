// The strip's description as the host keeps it with the document (the
// documentInfo handle), and the frame grid derived from it.
#pragma once

#include "../shell/module_state.h"

// The trailer's fields in native byte order, 36 bytes.
struct StripLayout {
    uint32_t magic;
    int32_t frameCount;
    uint32_t formatWord;
    int16_t frameWidth;
    int16_t frameHeight;
    int16_t leadingRows;
    uint16_t opaqueShort;
    int16_t columnGap;
    int16_t gridRows;
    int16_t gridColumns;
    uint8_t tailBytes[10];
};

static_assert(sizeof(StripLayout) == 36, "the record is the trailer's 36 bytes");
static_assert(offsetof(StripLayout, columnGap) == 20, "layout");
static_assert(offsetof(StripLayout, tailBytes) == 26, "layout");

enum : int16_t {
    MaxGridImageRows = 30000,  // a grid column never grows taller than this
    GridColumnGap = 10,
};

// The record in documentInfo; the host may move it between calls, so fetch it anew.
inline StripLayout* layoutOf(ModuleState* state) {
    return static_cast<StripLayout*>(*state->params->documentInfo);
}

// Makes sure documentInfo holds a record (a new one is all zero); returns result,
// ErrNoMemory when the host has no handle to give.
int16_t ensureDocumentInfo(ModuleState* state);

// Sets columnGap (10), gridRows and gridColumns from frameCount and the cell
// height. For a sound record (strip_limits.h) exactly the grid's 16-bit arithmetic;
// for values its arithmetic cannot carry (a cell height outside 1..30000, a
// column count that wraps in 16 bits) it divides by nothing and leaves a grid
// of 0 columns or 0 rows, which planStrip refuses.
void deriveGrid(StripLayout* layout);

// The grid image size, in signed 16-bit arithmetic as the host's sizes are.
int16_t gridImageCols(const StripLayout* layout);
int16_t gridImageRows(const StripLayout* layout);

// Compares the host's image description with the record; ResultGeometryChanged
// at the first difference, result untouched when all match. Without a record,
// or with one that no open can have left (see stripRecordIsSound), it refuses
// with ErrBadParameters before comparing anything.
void checkGeometry(ModuleState* state);
