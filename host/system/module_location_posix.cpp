/*
 * Refuses a given module path with a HostError that names the command to use instead.
 */
#include "system.h"

#include "host_error.h"
#include "program_kind.h"

namespace reelhost {

std::string moduleToLoad(const std::string& given) {
    if (!given.empty()) throw host::HostError(onlyTheWindowsProgram("loads no module from a file", "--module " + given + " ..."));
    return "";
}

}  // namespace reelhost
