// The module's messages in words. Natively the module names the string of a
// message box by its id; the plug-in shows its text, from the module's own
// resource script.
#pragma once

#include <string>

#include "window_watcher.h"

namespace gimpplugin {

// "; the module said: TEXT" for the last message box the module showed
// while watcher watched, or "" when it showed none.
std::string moduleSaid(const host::WindowWatcher& watcher);

}  // namespace gimpplugin
