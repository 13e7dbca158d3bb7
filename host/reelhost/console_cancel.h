// Ctrl-C and Ctrl-Break become a cancel that the module sees at its next
// testAbort, so it can stop cleanly; a second press ends the process at once.
#pragma once

#include "plugin_host.h"

namespace reelhost {

class ConsoleCancel {
public:
    explicit ConsoleCancel(host::Host& host);
    ~ConsoleCancel();
    ConsoleCancel(const ConsoleCancel&) = delete;
    ConsoleCancel& operator=(const ConsoleCancel&) = delete;

private:
    host::Host& host_;
};

}  // namespace reelhost
