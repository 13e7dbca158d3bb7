#include "console_cancel.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "system.h"
#include "temporary_files.h"

namespace reelhost {

namespace {

// Long enough for the module to reach its next testAbort and the unwinding
// to finish, short enough for a person or a process supervisor.
constexpr std::chrono::seconds Grace{3};

// Waits for a commit under way to end: its files are then all in place, or
// all rolled back.
[[noreturn]] void endAtOnce(int exitStatus) {
    auto held = holdTemporaries();
    if (processRun().committed()) {
        writeErrorText("reelhost: the cancel came after every file was in place\n");
        std::_Exit(0);
    }
    removeTemporaries();
    writeErrorText("reelhost: cancelled; unfinished files removed\n");
    std::_Exit(exitStatus);
}

}  // namespace

bool RunState::cancel() {
    State running = Running;
    return state_.compare_exchange_strong(running, Cancelled);
}

bool RunState::beginCommit() {
    State state = state_;
    // Committed: an earlier command of the same process (the tests run many).
    while (state != Cancelled)
        if (state_.compare_exchange_weak(state, Committing)) return true;
    return false;
}

void RunState::commitDone() { state_ = Committed; }

void RunState::commitFailed() { state_ = Running; }

RunState& processRun() {
    static RunState run;
    return run;
}

void cancelArrived(bool atOnce, int exitStatus) {
    if (atOnce) endAtOnce(exitStatus);
    if (processRun().cancel()) {
        std::thread([exitStatus] {
            std::this_thread::sleep_for(Grace);
            endAtOnce(exitStatus);
        }).detach();
    } else if (processRun().cancelled()) {
        endAtOnce(exitStatus);  // a second cancel
    }
    // Otherwise the commit has begun: too late to stop, and it ends soon.
}

void installCancelHandlers() {
    static std::once_flag installed;
    std::call_once(installed, installSystemHandlers, cancelArrived);
}

bool cancelRequested() { return processRun().cancelled(); }

ConsoleCancel::ConsoleCancel(host::Host& host) : host_(host) {
    installCancelHandlers();
    host_.cancelRequested = cancelRequested;
}

ConsoleCancel::~ConsoleCancel() { host_.cancelRequested = nullptr; }

}  // namespace reelhost
