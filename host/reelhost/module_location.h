// Where reelhost looks for the module when --module is not given: beside its
// own executable, as the editor looks for its plug-ins in its own folder.
#pragma once

#include <string>

namespace reelhost {

std::string moduleBesideExecutable();

}  // namespace reelhost
