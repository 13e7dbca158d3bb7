// Which module reelhost drives: the DLL that --module names, or by default
// reelpack.dll beside its own executable, as the editor looks for its plug-ins
// in its own folder. The native program has the module linked in and loads none.
#pragma once

#include <string>

namespace reelhost {

// The path to hand to host::Module::load; given is --module's value or empty.
std::string moduleToLoad(const std::string& given);

}  // namespace reelhost
