// The limits a strip must keep to be opened (listed with their reasons in
// strip_trailer.h), and what an open of a record needs, all in checked
// arithmetic so that nothing wraps before it is tested.
#pragma once

#include "strip_layout.h"

struct StripPlan {
    int32_t cellHeight;       // frameHeight + leadingRows
    int32_t cellBytes;        // cell height x frameWidth x 4: one read, and the distance between cells
    int32_t gridColumns;
    int32_t gridRows;
    int32_t imageCols;
    int32_t imageRows;
    int32_t readBufferBytes;  // cellBytes, or the 10-column gap when that is larger and the grid has gaps
};

// Fills plan from frameCount, frameWidth, frameHeight and leadingRows (the grid
// fields of the record are not read) and returns true when the strip keeps
// every limit; false, with plan partly filled, when it breaks one.
bool planStrip(const StripLayout* layout, StripPlan* plan);

// True when the record is one that a successful open leaves: planStrip accepts
// it and columnGap, gridRows and gridColumns hold the derived grid.
bool stripRecordIsSound(const StripLayout* layout, StripPlan* plan);
