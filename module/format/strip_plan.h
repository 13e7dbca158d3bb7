// Every size and offset of a strip, computed once in checked arithmetic from
// the record the host holds, before anything is allocated, read or written.
// The read sequence, the read machine, the save check and the write machine
// take their geometry from here and nowhere else.
//
// LIMITS of the strip itself (both plans), in the order they are tested, each
// with the refusal that names it (plan_refusal.h); a strip beyond any of them
// is refused, at open with ErrCannotRead, at save with ErrBadParameters:
//
//   frameCount >= 1          RefusedNoFrames: 0 frames would describe an image
//                            of 0 rows, and the read machine would never complete it.
//   frameWidth >= 1          RefusedNoFrameWidth: a frame needs a column; the
//                            trailer block of a save (frameWidth x 64 bytes)
//                            must hold the 36-byte record.
//   cell height >= 1         RefusedEmptyCell, and
//   cell height <= 30000     RefusedTallCell: an opened grid puts at most 30000 /
//                            cell height frames in a grid column; 0 divides by
//                            zero and above 30000 no frame fits at all. A save
//                            keeps the limit, so that what it writes opens again.
//                            Only the sum frameHeight + leadingRows counts: the
//                            module never tells a frame's rows from its leading
//                            rows, so 250 and -10 make a sound cell of 240 rows.
//   cellBytes <= INT32_MAX   RefusedLargeCell: byte counts are signed 32-bit values.
//   frameCount x cellBytes <= INT32_MAX  RefusedLongStrip: every cell must lie
//                            within the signed 32-bit file offsets SetFPos takes.
//
// LIMITS of the grid: columnGap >= 0 (RefusedNegativeGap), gridRows >= 1
// (RefusedNoGridRows), gridColumns >= 1 (RefusedNoGridColumns), gridRows x
// gridColumns >= frameCount (RefusedTooFewCells), imageCols <= 32767
// (RefusedWideImage) and imageRows <= 32767 (RefusedTallImage), the host's
// signed 16-bit image sizes. An opened grid is the derived one (deriveGrid),
// whose imageRows never exceeds 30000, and the record must hold it
// (RefusedNotDerivedGrid); a saved grid is whatever the record holds.
//
// A save needs more (writeRefusal): at most 32767 frames, since the frame index
// is 16-bit (RefusedManyFramesToWrite), and a whole file, trailer block
// included, of a signed 32-bit length (RefusedLongFile).
//
// The magic is no limit of the plans: a save takes a record the host holds as
// the open left it. A host that checks a record itself finds RefusedMagic in
// magicRefusal, and takes it first: before a save magicRefusal, then
// planStoredGrid's refusal, then writeRefusal; before an open magicRefusal,
// then deriveGrid on the trailer's fields and planOpenedRecord's refusal.
// refusalSentence words any of them.
//
// A frameWidth below 10 in a grid of more than one column opens too: the read
// buffer is then made large enough for the 10-column gap piece as well.
#pragma once

#include "area_rect.h"
#include "plan_refusal.h"
#include "strip_layout.h"

enum : int32_t {
    // The band buffer never holds fewer rows: the trailer block's zero run is
    // built in it, and that block is as long as 16 rows of the strip.
    BandFloorRows = 16,
    MaxWriteFrames = 32767,
    GapRowBytes = GridColumnGap * 4,  // a row of the gap piece an open delivers
};

// The image the grid is described as: RGB, four planes of 8 bits.
enum : int16_t { GridColorMode = 3, GridBitDepth = 8, GridPlaneCount = 4 };

struct StripPlan {
    int32_t frameCount;
    int32_t frameWidth;
    int32_t cellHeight;       // frameHeight + leadingRows
    int32_t rowBytes;         // frameWidth x 4: a row of a cell, in the file and in a buffer
    int32_t cellBytes;        // cellHeight x rowBytes: one read, and the distance between cells
    int32_t columnGap;
    int32_t columnPitch;      // frameWidth + columnGap
    int32_t gridRows;
    int32_t gridColumns;
    int32_t cellCount;        // gridRows x gridColumns, blank cells included
    int32_t imageCols;
    int32_t imageRows;
    int32_t gapBytes;         // the gap piece of an open: cellHeight x GapRowBytes
    int32_t readBufferBytes;  // cellBytes, or the gap piece when the grid has gaps and it is larger
    int32_t firstBandRows;    // the band height a save asks for first: the cell height, at least 16
    int32_t zeroRunBytes;     // frameWidth x 64 - 36
    int32_t fileBytes;        // frameCount x cellBytes + frameWidth x 64, when writable
    PlanLimit refusal;        // the first limit broken; RefusedNothing when the plan holds
    PlanLimit writeRefusal;   // why a save cannot be written; RefusedNothing when it can
    PlanLimit magicRefusal;   // RefusedMagic unless the record's magic is "Tqpk"
};

// True when a save of the plan can be written.
inline bool planWritable(const StripPlan* plan) { return plan->writeRefusal.refusal == RefusedNothing; }

// The plan of a record an open leaves: true when the strip keeps every limit
// with the grid that deriveGrid gives, and the record holds that grid. When it
// returns false, plan->refusal names the first limit broken and the fields
// after it are not set.
bool planOpenedRecord(const StripLayout* layout, StripPlan* plan);

// The plan of a save by the grid the record holds (columnGap, gridRows and
// gridColumns as stored): true when the strip and that grid keep every limit.
// Whether the save can be written at all is planWritable(plan).
bool planStoredGrid(const StripLayout* layout, StripPlan* plan);

// The area of cell index (0 to cellCount - 1) in grid row index / gridColumns
// and grid column index mod gridColumns. For index cellCount, the cell below
// the grid where the read machine rests after the last cell, the bottom may wrap
// in 16 bits.
AreaRect cellAreaOf(const StripPlan* plan, int32_t index);

// The 10 gap columns directly left of cell index, over its rows.
AreaRect gapAreaBefore(const StripPlan* plan, int32_t index);

// The band of frame's cell that starts rowsDone rows below its top: bandRows
// rows, or fewer at the bottom of the cell.
AreaRect bandAreaOf(const StripPlan* plan, int32_t frame, int32_t rowsDone, int32_t bandRows);

// Where in the file those rows of frame's cell lie.
int32_t cellRowOffset(const StripPlan* plan, int32_t frame, int32_t rowsDone);

// Bytes of rows rows of a cell; rows from 0 to firstBandRows, which the plan
// checked fit.
inline int32_t bandBytes(const StripPlan* plan, int32_t rows) { return rows * plan->rowBytes; }

// The band height a save asks for after a refusal of rows: half, down to the floor.
inline int32_t nextBandRows(int32_t rows) { return rows / 2 < BandFloorRows ? BandFloorRows : rows / 2; }

// True when the host's image is still the one the plan describes: mode, depth,
// planes and size.
bool checkGeometry(const StripPlan* plan, int16_t colorMode, int16_t bitDepth, int16_t planeCount,
                   int16_t imageCols, int16_t imageRows);
