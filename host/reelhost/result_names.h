// Names for the result codes that come back from the module, so that a failure
// says more than a number.
#pragma once

#include <cstdint>
#include <string>

#include "format/strip_plan.h"
#include "host.h"

namespace reelhost {

// "ErrCannotRead (-30501): not a strip, or ..."; unknown codes as "host code N".
// When the support library's call on file failed for a reason of the system,
// that reason instead: "cannot write FILE: no space left on the device".
std::string describeResult(int16_t code, const std::string& file = "");

// Throws host::HostError with the description unless code is 0.
void requireSuccess(int16_t code, const std::string& file = "");

// The same for a step of a strip the plan describes: a buffer the host could
// not lend is told by its size and the cell it was for.
std::string describeResult(int16_t code, const host::Host& host, const StripPlan& plan, const std::string& file = "");
void requireSuccess(int16_t code, const host::Host& host, const StripPlan& plan, const std::string& file = "");

}  // namespace reelhost
