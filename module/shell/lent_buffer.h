// The one pixel buffer an open or a save borrows from the host's buffer suite.
#pragma once

#include "../format/strip_plan.h"
#include "module_state.h"

// The pixels' layout in the buffer, which is the file's own: four bytes per
// pixel in plane order, a row of the plan's rowBytes, rows back to back. Cells
// therefore pass between the file and the buffer byte for byte.
void describeBufferBytes(HostParams* params, const StripPlan* plan);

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
