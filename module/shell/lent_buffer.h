// The one pixel buffer an open or a save borrows from the host's buffer suite.
#pragma once

#include "module_state.h"

// Gives back any buffer still held, then asks for size bytes into bufferId;
// result <- the host's code, whatever it is.
void requestLentBuffer(ModuleState* state, int32_t size);

// Locks the buffer the last request left into pixelData, one left by a refusal
// too. A grant that left no id would end the operation at once, nothing read or
// written, as a success: it is ErrNoMemory.
void lockLentBuffer(ModuleState* state);

// pixelData <- null; a held buffer is freed (still locked: nothing unlocks it
// first) and bufferId <- 0. The body of ReadFinish and WriteFinish.
void releaseLentBuffer(ModuleState* state);
