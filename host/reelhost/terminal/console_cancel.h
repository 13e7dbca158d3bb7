// A cancel from the terminal or the system: Ctrl-C and Ctrl-Break, SIGTERM,
// SIGHUP and SIGQUIT, the console's close, logoff and shutdown events. The
// first becomes a cancel that the module sees at its next testAbort, so it
// stops cleanly and the unwinding removes unfinished files. A second one, one
// that gives no time (SIGQUIT, the console's events) or a run that does not
// stop within a few seconds, removes them itself and ends the process.
#pragma once

#include <atomic>

#include "host.h"

namespace reelhost {

// A run's cancel and the commit of its files, in one order. A cancel before
// the commit begins stops the run, and the commit does not begin; one after
// it comes too late: the run then ends as its commit does, put in place and
// reported, or rolled back and reported with the reason.
class RunState {
public:
    // True when this cancel stops the run: the first, before the commit.
    bool cancel();
    // False when a cancel came first: nothing may be replaced then.
    bool beginCommit();
    void commitDone();
    void commitFailed();
    bool cancelled() const { return state_ == Cancelled; }
    bool committed() const { return state_ == Committed; }

private:
    enum State { Running, Cancelled, Committing, Committed };
    std::atomic<State> state_{Running};
};

// The state of this process's run, which the system's cancels reach.
RunState& processRun();

// What a cancel from the system does; atOnce for one that leaves no time to
// stop cleanly. It ends the process, with exitStatus, when it must not wait.
void cancelArrived(bool atOnce, int exitStatus);

// First thing in main, so that a cancel at any moment counts; again later does nothing.
void installCancelHandlers();
// Whether a cancel that stops the run came, at any moment since the
// handlers were installed.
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
