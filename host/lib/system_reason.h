// Between the host's error texts and each system's: the system's own reason
// behind a C runtime errno, where the runtime keeps one that it did not map.
#pragma once

#include <string>

namespace host {

// Empty when errno error says all there is.
std::string systemReasonBehind(int error);

}  // namespace host
