#include <windows.h>

#include <cstring>

#include "system.h"

namespace reelhost {

namespace {

CancelArrived arrivedHere = nullptr;

// The exit status of a run ended by the console: a Ctrl-C's, as the shells use it.
constexpr int CancelStatus = 130;

// Runs on a thread of its own. Closing the console, logging off and shutting
// down end the process soon after the handler returns: no time to unwind.
BOOL WINAPI onConsoleControl(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: arrivedHere(false, CancelStatus); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: arrivedHere(true, CancelStatus); return TRUE;
    }
    return FALSE;
}

}  // namespace

void installSystemHandlers(CancelArrived arrived) {
    arrivedHere = arrived;
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

void writeErrorText(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, DWORD(std::strlen(text)), &written, nullptr);
}

}  // namespace reelhost
