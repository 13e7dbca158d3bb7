// A progress bar on stderr, fed by the module's progress reports. Drawn only
// when stderr is a terminal, so that logs stay clean.
#pragma once

#include <string>

#include "host.h"

namespace reelhost {

class TerminalProgress {
public:
    TerminalProgress(host::Host& host, std::string label);
    ~TerminalProgress();  // ends an unfinished bar's line and detaches
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

private:
    void draw(int32_t done, int32_t total);
    void endLine();

    host::Host& host_;
    std::string label_;
    int lastPermille_ = -1;
    bool midLine_ = false;
};

}  // namespace reelhost
