// A cancel from the terminal or the system: Ctrl-C and Ctrl-Break, SIGTERM,
// SIGHUP and SIGQUIT, the console's close, logoff and shutdown events. The
// first becomes a cancel that the module sees at its next testAbort, so it
// stops cleanly and the unwinding removes unfinished files. A second one, one
// that gives no time (SIGQUIT, the console's events) or a run that does not
// stop within a few seconds, removes them itself and ends the process.
#pragma once

#include "host.h"

namespace reelhost {

// First thing in main, so that a cancel at any moment counts; again later does nothing.
void installCancelHandlers();
// Whether a cancel came, at any moment since the handlers were installed.
bool cancelRequested();

// Lets the host's testAbort see the cancel while it lives.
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
