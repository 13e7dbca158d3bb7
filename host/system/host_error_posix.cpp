/*
 * Takes each failure text from errno, or from a code saved from it, through runtimeErrorText,
 * which also records the code for takeSystemFailure.
 */
#include <cerrno>

#include "host_error.h"
#include "system.h"

namespace host {

std::string systemErrorText() { return runtimeErrorText(errno); }

std::string systemReasonBehind(int) { return ""; }

std::string writeErrorText(std::FILE*) { return runtimeErrorText(errno); }

std::string systemErrorText(long code) { return runtimeErrorText(int(code)); }

}  // namespace host
