// What a save can carry, tested before the save check passes and again before
// the write starts, and the one routine that sizes blocks of pixels.
#pragma once

#include "../shell/module_state.h"

enum : int16_t {
    // The band buffer never holds fewer rows: the trailer block's zero run is
    // built in it, and that block is as long as 16 rows of the strip.
    BandFloorRows = 16,
    // writeFrame is a signed 16-bit index.
    MaxWriteFrames = 32767,
};

// Bytes of rows x cols four-byte pixels; false when either is negative or the
// count leaves the signed 32-bit range.
bool pixelBlockBytes(int32_t rows, int32_t cols, int32_t* bytes);

// The gate of a save: a record must be there and be one that an open leaves
// (ErrBadParameters otherwise), the write machine must be able to carry it
// (ErrBadParameters: more than 32767 frames, or a file beyond signed 32-bit
// sizes), and the image must still fit it (ResultGeometryChanged).
void checkSaveTarget(ModuleState* state);
