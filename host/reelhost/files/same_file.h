// Outputs that would land on an input: the same path, a link to it, or the
// same device and inode. A command refuses them before it writes anything.
#pragma once

#include <string>
#include <vector>

namespace reelhost {

// Throws host::HostError naming both when output is the same file as one of
// inputs: the same name, or an existing file reached both ways. "-" and
// empty names take part in nothing.
void refuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace reelhost
