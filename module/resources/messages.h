// The module's message box and about box (USER32 on Windows).
#pragma once

#include "../shell/module_state.h"

enum : int16_t {
    StringAboutText = 16000,
    StringGeometryChanged = 16001,
    StringCaption = 20001,
    DialogAbout = 16000,
};

// The window that owns the module's boxes; none when the host gave no platform
// block, and the box is then shown on its own rather than not at all.
inline void* ownerWindowOf(const PlatformBlock* platform) { return platform ? platform->ownerWindow : nullptr; }

void showMessage(ModuleState* state, int16_t stringId, uint8_t beep);
void showAboutBox(const AboutBlock* block);
