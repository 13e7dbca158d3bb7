// The state of a save under way, as the write machine checks it.
#pragma once

#include "../format/strip_plan.h"
#include "../shell/module_state.h"

// A host may call WriteContinue without a successful WriteStart, or change what
// the module named. True, with plan filled, when the state, the record and the
// host's area are what a successful start and the calls after it leave: the
// band of frame writeFrame's cell below its rows already written (the cell
// height less rowsLeft), in a buffer that holds it and the zero run.
bool saveUnderWay(ModuleState* state, StripPlan* plan);
