#include "system.h"

namespace reelhost {

std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

// Bytes pass unchanged, and names and texts are UTF-8 already.
void prepareStandardStreams() {}

}  // namespace reelhost
