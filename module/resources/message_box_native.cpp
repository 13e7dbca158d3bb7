// Natively the module has no windows: what its two boxes would show goes to the
// host that links the module in.
#include "../include/reelpack/host_interface.h"
#include "messages.h"

void showMessage(ModuleState* state, int16_t stringId, uint8_t beep) {
    hostShowsMessage(ownerWindowOf(state->params->platformInfo), stringId, beep != 0);
}

void showAboutBox(const AboutBlock* block) { hostShowsAbout(ownerWindowOf(block->platform)); }
