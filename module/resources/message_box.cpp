// The module's two windows: its message box and the about box. Both are modal
// and owned by the host window that the platform block names.
#include <windows.h>

#include "messages.h"
#include "../shell/instance.h"

extern "C" __declspec(dllimport) INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM);

// Exported as AboutDlgProc: the host's support library runs the dialog.
extern "C" INT_PTR CALLBACK moduleAboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return AboutDlgProc(window, message, wParam, lParam);
}

static HWND ownerOf(const PlatformBlock* platform) { return static_cast<HWND>(ownerWindowOf(platform)); }

void showMessage(ModuleState* state, int16_t stringId, uint8_t beep) {
    char text[256];
    char caption[128];
    // A string that cannot be loaded shows as empty rather than as stack bytes.
    text[0] = 0;
    caption[0] = 0;
    LoadStringA(hInstance, static_cast<UINT>(static_cast<uint16_t>(stringId)), text, sizeof text);
    LoadStringA(hInstance, static_cast<UINT>(StringCaption), caption, sizeof caption);
    if (beep) MessageBeep(0);
    MessageBoxA(ownerOf(state->params->platformInfo), text, caption, MB_OK | MB_ICONINFORMATION);
}

void showAboutBox(const AboutBlock* block) {
    DialogBoxParamA(hInstance, MAKEINTRESOURCEA(DialogAbout), ownerOf(block->platform), moduleAboutDlgProc, 0);
}
