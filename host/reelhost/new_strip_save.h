// The save of a new strip from its frames, as the editor saves a new document
// in the module's format: `reelhost pack` and the Python package's write.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame_feed.h"
#include "host.h"
#include "reelpack/host_interface.h"
#include "strip_target.h"

namespace reelhost {

// Writes the strip of layout (newStripLayout's) through the module's save,
// frame k's rows from openFrame(k), into target, which is committed only when
// the module succeeded. Throws host::HostError with the module's result
// (strip names the target) otherwise.
void saveNewStrip(host::Host& host, const StripLayout& layout, const FrameFeed::OpenFrame& openFrame,
                  bool framesHoldLeadingRows, std::array<uint8_t, 4> leadingColour, StripTarget& target,
                  const std::string& strip);

}  // namespace reelhost
