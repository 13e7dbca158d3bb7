// What open, frames and info do around the module's open of a strip: the
// host's own look at the file first, and after the module has described or
// opened it, its success and the layout record it left.
#pragma once

#include <ostream>
#include <string>

#include "host.h"
#include "strip_check.h"

namespace reelhost {

// checkStripFile, with the warning about the file's length, if any, on err.
CheckedStrip checkStripToOpen(const std::string& strip, std::ostream& err);

// Throws host::HostError unless the module's describe or open of strip ended
// with result 0 and left its layout record in doc; the record otherwise.
StripLayout requireOpened(int16_t result, const host::Host& host, const CheckedStrip& checked,
                          const std::string& strip, const host::Document& doc);

}  // namespace reelhost
