// What the read sequence and the read machine share beyond ModuleState's fields.
#pragma once

#include "../shell/module_state.h"

// readPhase while no ReadStart has succeeded since the last one began: a
// ReadContinue then refuses with ErrBadParameters. (A fresh state holds 0, but
// with rowsLeft and colsLeft 0 and no buffer, which ReadContinue refuses too.)
enum : int16_t { ReadPhaseNotStarted = -1 };

// Moves rect by dh columns and dv rows, each a signed 16-bit addition.
void offsetArea(AreaRect* rect, int16_t dh, int16_t dv);
