// A GIMP image written as a strip by the module's save: a grid image or a
// frames image with the record it was opened with, or a new strip from
// layers of one size, whose record the host makes as `reelhost pack` does.
#pragma once

#include <glib.h>

#include <string>

#include "host.h"

namespace gimpplugin {

// Writes path only when the module's save succeeds, replacing it whole;
// throws host::HostError with the reason otherwise, having written nothing.
void exportStrip(host::Host& host, gint32 image, const std::string& path);

}  // namespace gimpplugin
