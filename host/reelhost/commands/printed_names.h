// Names as reelhost prints them: a message stays one line whatever a name
// holds, and a command printed for pasting runs only itself.
#pragma once

#include <string>

namespace reelhost {

// The text with its control characters (C0, DEL and C1) written as escapes:
// \n, \t, \r, \xHH; every other character, UTF-8 included, as it is.
std::string printable(const std::string& text);

// The name as one word of a POSIX shell: as it is when it holds only
// characters that no shell takes apart, else in single quotes, and in $'...'
// (bash, zsh, ksh) when it holds control characters.
std::string shellWord(const std::string& name);

}  // namespace reelhost
