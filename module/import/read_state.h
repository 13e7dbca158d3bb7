// What the read sequence and the read machine share: the plan of the open under
// way and the cell the machine stands at.
#pragma once

#include "../format/strip_plan.h"
#include "../shell/module_state.h"

// A host may call ReadContinue without a successful ReadStart. True, with plan
// filled from the record, when the state is one that a successful start and the
// calls after it can have left; a call that comes out of order is refused
// before it touches the file, the buffer or the host.
bool readUnderWay(ModuleState* state, StripPlan* plan);

// The index of the cell the machine delivers next (or, in the gap state, the
// cell after the gap), from rowsLeft and colsLeft.
int32_t nextCellIndex(const ModuleState* state, const StripPlan* plan);
