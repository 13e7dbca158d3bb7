// The body of every prepare selector: ReadPrepare, SaveCheckPrepare,
// SizeEstimatePrepare and WritePrepare.
#pragma once

#include "module_state.h"

// memoryRequest <- 0, pixelData <- null. Cannot fail.
void prepareNoPixels(ModuleState* state);
