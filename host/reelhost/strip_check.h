// The host's own look at a strip or a record before the module runs, with the
// module's plan, so that a refusal says which field breaks which limit in the
// plan's words. The module still does the open or the save itself.
#pragma once

#include <optional>
#include <string>

#include "layout_fields.h"
#include "reelpack/host_interface.h"

namespace reelhost {

struct CheckedStrip {
    StripPlan plan;                      // as an open of the file plans it
    std::optional<std::string> warning;  // the file's length differs from the layout
};

// Reads the trailer at the end of the strip file at path and plans it as an
// open does. Throws host::HostError with the reason for an empty or short file,
// one of 2 GiB or more, a wrong magic and every limit the plan refuses.
CheckedStrip checkStripFile(const std::string& path);

// A record that a save hands to the module, from a sidecar (named source) or
// built by the host: its magic, its grid and whether it can be written. Throws
// host::HostError "source: reason".
StripPlan checkSaveRecord(const StripLayout& record, const std::string& source);

}  // namespace reelhost
