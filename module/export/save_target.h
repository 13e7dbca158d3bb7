// What a save writes by: the plan of the grid the record holds.
#pragma once

#include "../format/strip_plan.h"
#include "../shell/module_state.h"

// True, with plan filled, when documentInfo holds a record whose stored grid
// keeps every limit and can be written; otherwise result <- ErrBadParameters.
bool planSaveTarget(ModuleState* state, StripPlan* plan);

// The gate of a save: planSaveTarget, then the host's image against the plan
// (ResultGeometryChanged at a difference). A layout that cannot be written is
// refused even when the image changed as well: no edit of the image would make
// it savable. True when the save may go on.
bool checkSaveTarget(ModuleState* state, StripPlan* plan);
