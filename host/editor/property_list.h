// Reads what a module declares about itself: its property list and version block.
#pragma once

#include <cstdint>
#include <vector>

#include "module_loader.h"

namespace host {

// Throws HostError when the list is malformed.
void parsePropertyList(const std::vector<uint8_t>& bytes, ModuleInfo& info);
// Fills fileVersion/productVersion from a version resource; leaves them empty without one.
void parseVersionBlock(const std::vector<uint8_t>& bytes, ModuleInfo& info);

}  // namespace host
