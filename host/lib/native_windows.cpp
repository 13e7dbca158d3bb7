// Native builds link the module in and have no windows: its message box and
// about box are replaced by records of what they would show.
#include "resources/messages.h"
#include "window_watcher.h"

static void note(host::ShownWindow shown) {
    if (std::vector<host::ShownWindow>* log = host::activeWindowLog()) log->push_back(shown);
}

void showMessage(ModuleState* state, int16_t stringId, uint8_t beep) {
    host::ShownWindow shown;
    shown.owner = ownerWindowOf(state->params->platformInfo);
    shown.stringId = stringId;
    shown.beep = beep != 0;
    note(shown);
}

void showAboutBox(const AboutBlock* block) {
    host::ShownWindow shown;
    shown.owner = ownerWindowOf(block->platform);
    shown.about = true;
    note(shown);
}
