// Gives back the one pixel buffer an open or a save holds: the body of both
// ReadFinish and WriteFinish.
#pragma once

#include "module_state.h"

// pixelData <- null; when bufferId is not 0, freeBuffer (the buffer is still
// locked: nothing unlocks it first), then bufferId <- 0. Cannot fail.
void releaseBuffer(ModuleState* state);
