// Names for the result codes that come back from the module, so that a failure
// says more than a number.
#pragma once

#include <cstdint>
#include <string>

namespace reelhost {

// "ErrCannotRead (-30501): not a strip, or ..."; unknown codes as "host code N".
std::string describeResult(int16_t code);

// Throws CommandError "what: <description>" unless code is 0.
void requireSuccess(int16_t code, const std::string& what);

}  // namespace reelhost
