#include "console_cancel.h"

#include <windows.h>

#include <atomic>

namespace reelhost {

namespace {

std::atomic<bool> cancelPressed{false};

// Runs on a thread of its own; the host polls the flag on the module's thread.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    return !cancelPressed.exchange(true);  // FALSE the second time: the default handler ends the process
}

}  // namespace

ConsoleCancel::ConsoleCancel(host::Host& host) : host_(host) {
    cancelPressed = false;
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    host_.cancelRequested = [] { return cancelPressed.load(); };
}

ConsoleCancel::~ConsoleCancel() {
    host_.cancelRequested = nullptr;
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
}

}  // namespace reelhost
