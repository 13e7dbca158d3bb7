// A strip opened by the module into a new GIMP image: as one grid layer, the
// image the module describes, or as one layer per frame.
#pragma once

#include <glib.h>

#include <string>

#include "host.h"

namespace gimpplugin {

// Each returns the new image, which carries the layout record; on failure
// it throws host::HostError (or what a store threw) and leaves no image.
gint32 loadGrid(host::Host& host, const std::string& path);
gint32 loadFrames(host::Host& host, const std::string& path);

// "frame 0007 (100ms)": a name that GIMP's animation playback reads as a
// frame with its delay; the numbers are those `reelhost frames` gives.
std::string frameLayerName(int32_t frame);

}  // namespace gimpplugin
