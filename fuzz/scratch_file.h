// A path in a folder of this process's own, in memory where the system has
// /dev/shm, so that the file every run rewrites costs no disk. The folder goes
// at exit; folders of processes that ended without exiting (a crash, a killed
// fork-mode job) go when the next process makes its own.
#pragma once

#include <string>

std::string scratchPath(const std::string& name);
