// Placeholder until the windows are written.
#include <windows.h>

#include "messages.h"

extern "C" __declspec(dllimport) INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM);

extern "C" INT_PTR CALLBACK moduleAboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return AboutDlgProc(window, message, wParam, lParam);
}

void showMessage(ModuleState*, int16_t, uint8_t) {}
void showAboutBox(const AboutBlock*) {}
