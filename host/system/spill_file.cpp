#include "spill_file.h"

#include "host_error.h"

namespace host {

void SpillFile::fail(const std::string& doing) const {
    const std::string why = systemErrorText();  // before anything else can change it
    throw HostError("cannot " + doing + " the temporary file " + path_ + ": " + why);
}

}  // namespace host
