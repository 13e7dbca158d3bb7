// Support library stand-in on kernel file handles, so that its calls and the
// module's own _lread/_lwrite share one file position.
#include <windows.h>

#include "test_hooks.h"

#define HOSTKIT_EXPORT extern "C"

static HANDLE fileOf(int32_t fileHandle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fileHandle)); }

// Half the bytes for a short transfer, at least one fewer than asked.
static int32_t shortCount(int32_t count) { return count > 0 ? count / 2 : 0; }

// One ReadFile or WriteFile of *count bytes, with the armed fault applied; the
// count moved is written back, as the real library does.
static int16_t transfer(int32_t fileHandle, int32_t* count, void* buffer, bool writing) {
    CallFault fault = nextCallFault(HostkitCallSupport);
    if (fault.kind == HostkitFaultFail) { *count = 0; return fault.code; }
    int32_t wanted = fault.kind == HostkitFaultShort ? shortCount(*count) : *count;
    if (wanted < 0) { *count = 0; return HostkitIoError; }
    DWORD moved = 0;
    BOOL ok = writing ? WriteFile(fileOf(fileHandle), buffer, static_cast<DWORD>(wanted), &moved, nullptr)
                      : ReadFile(fileOf(fileHandle), buffer, static_cast<DWORD>(wanted), &moved, nullptr);
    bool complete = ok && static_cast<int32_t>(moved) == *count;
    *count = static_cast<int32_t>(moved);
    if (fault.kind == HostkitFaultShort) return fault.code;
    if (!ok) return HostkitIoError;
    return complete ? 0 : writing ? HostkitIoError : HostkitEndOfFile;
}

HOSTKIT_EXPORT int16_t FSRead(int32_t fileHandle, int32_t* count, void* buffer) {
    return transfer(fileHandle, count, buffer, false);
}

HOSTKIT_EXPORT int16_t FSWrite(int32_t fileHandle, int32_t* count, const void* buffer) {
    return transfer(fileHandle, count, const_cast<void*>(buffer), true);
}

HOSTKIT_EXPORT int16_t SetFPos(int32_t fileHandle, int32_t mode, int32_t offset) {
    CallFault fault = nextCallFault(HostkitCallSupport);
    if (fault.kind != HostkitFaultNone) return fault.code;
    DWORD method = mode == 2 ? FILE_END : mode == 1 ? FILE_CURRENT : FILE_BEGIN;
    LONG high = offset < 0 ? -1 : 0;
    DWORD low = SetFilePointer(fileOf(fileHandle), offset, &high, method);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return HostkitBadPosition;
    return 0;
}

HOSTKIT_EXPORT int16_t MemError(void) { return currentMemError(); }

// The about dialog has no button: any click, key or close request ends it.
HOSTKIT_EXPORT INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_LBUTTONUP:
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}
