// A part of a temporary file's name that no other run, in this or another
// process, machine or wine prefix, picks as well: random, not a process id.
#pragma once

#include <string>

namespace host {

std::string uniqueSuffix();

}  // namespace host
