// What a watched window showed, as one line of UTF-8 for the terminal.
#pragma once

#include <string>

#include "window_watcher.h"

namespace reelhost {

// The caption and the texts of its static controls (not the buttons), joined
// with " | "; line breaks inside a text become spaces.
std::string windowSummary(const host::ShownWindow& window);

}  // namespace reelhost
