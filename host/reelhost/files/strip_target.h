// The strip that save or pack writes: a file, under a temporary name until it
// is whole, or for "-" standard output. The module positions its writes, which
// a pipe cannot follow, so a strip for standard output is written to a
// temporary file of its own first and copied out once the module has
// succeeded: a failed run sends nothing down the pipe.
#pragma once

#include <cstdio>
#include <string>

#include "pending_file.h"

namespace reelhost {

class StripTarget {
public:
    // target: a file name, or StandardOutput for standardOutput.
    StripTarget(const std::string& target, std::FILE* standardOutput);

    const std::string& path() const { return file_.path(); }  // where the module writes
    bool toStandardOutput() const { return standardOutput_ != nullptr; }
    // Puts the strip in place, or copies it to standard output; throws
    // host::HostError, "cancelled" for a cancel that came first.
    void commit(RunState& run = processRun());

private:
    std::FILE* standardOutput_;  // null for a file
    PendingGroup group_;
    const PendingFile& file_;
};

}  // namespace reelhost
