/*
 * Turns a given module path into a CommandError and answers an empty one with an empty path.
 */
#include "module_location.h"

#include "command_error.h"
#include "program_kind.h"

namespace reelhost {

std::string moduleToLoad(const std::string& given) {
    if (!given.empty()) throw CommandError(onlyTheWindowsProgram("load a module from a file", "--module " + given + " ..."));
    return "";
}

}  // namespace reelhost
