/*
 * Wraps the module's open of a strip: the host's file check runs before it, and its plan later
 * helps to explain a failed result.
 */
#include "strip_opening.h"

#include "host_error.h"
#include "layout_fields.h"
#include "printed_names.h"
#include "result_names.h"

namespace reelhost {

CheckedStrip checkStripToOpen(const std::string& strip, std::ostream& err) {
    CheckedStrip checked = checkStripFile(strip);
    if (checked.warning) err << "reelhost: warning: " << printable(*checked.warning) << std::endl;
    return checked;
}

// The result is tested before the record, so a module failure is reported as such and not as a
// missing record.
StripLayout requireOpened(int16_t result, const host::Host& host, const CheckedStrip& checked,
                          const std::string& strip, const host::Document& doc) {
    requireSuccess(result, host, checked.plan, strip);
    if (!doc.documentInfo) throw host::HostError("the module left no layout record");
    return *doc.documentInfo;
}

}  // namespace reelhost
