/*
 * Keeps the DLL's instance handle, which loading strings and dialogs needs.
 */
#include <windows.h>

#include "instance.h"

HINSTANCE hInstance;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) hInstance = instance;
    return TRUE;
}
