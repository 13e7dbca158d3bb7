// Native builds link the module in and have no windows: its message box and
// about box are records of what they would show.
#include "reelpack/host_interface.h"
#include "window_watcher.h"

static void note(host::ShownWindow shown) {
    if (std::vector<host::ShownWindow>* log = host::activeWindowLog()) log->push_back(shown);
}

void hostShowsMessage(void* ownerWindow, int16_t stringId, bool beep) {
    host::ShownWindow shown;
    shown.owner = ownerWindow;
    shown.stringId = stringId;
    shown.beep = beep;
    note(shown);
}

void hostShowsAbout(void* ownerWindow) {
    host::ShownWindow shown;
    shown.owner = ownerWindow;
    shown.about = true;
    note(shown);
}
