// What a GIMP image keeps of the strip it came from, in persistent parasites
// that an XCF file carries: the layout record the module left with the
// document, and a note when the image's layers are the strip's frames.
#pragma once

#include <glib.h>

#include <optional>

#include "reelpack/host_interface.h"

namespace gimpplugin {

constexpr const char* LayoutParasite = "reelpack-layout";
constexpr const char* FramesParasite = "reelpack-frames";

void attachLayout(gint32 image, const StripLayout& record, bool holdsFrames);
// The image's record; throws host::HostError when the parasite is not one.
std::optional<StripLayout> layoutOf(gint32 image);
bool holdsFrames(gint32 image);

}  // namespace gimpplugin
