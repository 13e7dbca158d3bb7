/*
 * Reads errno, so it must run before another call can overwrite the failure.
 */
#include <cerrno>

#include "host_error.h"

namespace host {

std::string systemErrorText() { return runtimeErrorText(errno); }

}  // namespace host
