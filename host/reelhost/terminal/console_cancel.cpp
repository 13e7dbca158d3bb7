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

std::atomic<bool> cancelled{false};

// Long enough for the module to reach its next testAbort and the unwinding
// to finish, short enough for a person or a process supervisor.
constexpr std::chrono::seconds Grace{3};

[[noreturn]] void endAtOnce(int exitStatus) {
    removeTemporaries();
    writeErrorText("reelhost: cancelled; unfinished files removed\n");
    std::_Exit(exitStatus);
}

void cancelArrived(bool atOnce, int exitStatus) {
    if (atOnce || cancelled.exchange(true)) endAtOnce(exitStatus);
    std::thread([exitStatus] {
        std::this_thread::sleep_for(Grace);
        endAtOnce(exitStatus);
    }).detach();
}

}  // namespace

void installCancelHandlers() {
    static std::once_flag installed;
    std::call_once(installed, installSystemHandlers, cancelArrived);
}

bool cancelRequested() { return cancelled.load(); }

ConsoleCancel::ConsoleCancel(host::Host& host) : host_(host) {
    installCancelHandlers();
    host_.cancelRequested = cancelRequested;
}

ConsoleCancel::~ConsoleCancel() { host_.cancelRequested = nullptr; }

}  // namespace reelhost
