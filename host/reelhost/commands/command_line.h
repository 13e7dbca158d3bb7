// The command line of reelhost: parses the arguments and runs one command.
// main() is only this, so tests run the same parsing in-process.
#pragma once

#include <ostream>

namespace reelhost {

// Returns the process's exit status: 0, 1 for a failed command, CLI11's codes
// (100 and above) for a usage error.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace reelhost
