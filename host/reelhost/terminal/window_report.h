// What a watched window showed, as one line of UTF-8 for the terminal.
#pragma once

#include <string>

#include "window_watcher.h"

namespace reelhost {

// The caption and the texts of its static controls (not the buttons), joined
// with " | "; line breaks inside a text become spaces.
std::string windowSummary(const host::ShownWindow& window);

// Whether this process can show a window at all: under wine without an X
// display (DISPLAY unset, or no server answering) it cannot, and a dialog
// the module asks for would return at once with nothing shown.
bool windowsCanBeShown();

}  // namespace reelhost
