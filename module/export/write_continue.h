// The write machine's placement of frames in the grid image.
#pragma once

#include "../shell/module_state.h"

// Names in area the first band of frame's cell and in cellArea the whole cell:
// grid column frame mod gridColumns, grid row frame div gridColumns. Needs a
// record that checkSaveTarget passed and bandRows set.
void nameFrameBand(ModuleState* state, int16_t frame);
