// The plan of the layout record the host holds, as the module plans it, and
// the one wording of a refusal: the plan's own sentence (refusalSentence).
// The host takes every size and cell position from this plan.
#pragma once

#include <string>

#include "reelpack/host_interface.h"

namespace host {

// The plan's one sentence for a refusal.
std::string refusalText(const PlanLimit& limit);

// The plan of a record by the grid it holds. Throws HostError with the
// sentence of the first limit broken, in the order a host checks them: the
// magic, the strip and its grid, and, toWrite, whether a save can write it.
// The sentence follows "context: " when context is not empty.
StripPlan planOf(const StripLayout& layout, bool toWrite = false, const std::string& context = "");

}  // namespace host
