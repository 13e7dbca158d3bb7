// Support library stand-in on kernel file handles, so that its calls and the
// module's own _lread/_lwrite share one file position.
#include <windows.h>

#include "test_hooks.h"

#define HOSTKIT_EXPORT extern "C"

static HANDLE fileOf(int32_t fileHandle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fileHandle)); }

// A transfer that moves less goes on, as the POSIX one does, so that a disk
// that fills up reports its reason instead of only a short count.
static bool moveBytes(int32_t fileHandle, void* buffer, int32_t wanted, bool writing, int32_t* moved) {
    int32_t total = 0;
    BOOL ok = TRUE;
    while (ok && total < wanted) {
        DWORD done = 0;
        char* at = static_cast<char*>(buffer) + total;
        const DWORD asked = static_cast<DWORD>(wanted - total);
        ok = writing ? WriteFile(fileOf(fileHandle), at, asked, &done, nullptr)
                     : ReadFile(fileOf(fileHandle), at, asked, &done, nullptr);
        if (!ok) keepSystemFailure(int32_t(GetLastError()), writing);
        if (done == 0) break;
        total += static_cast<int32_t>(done);
    }
    *moved = total;
    return ok != FALSE;
}

HOSTKIT_EXPORT int16_t FSRead(int32_t fileHandle, int32_t* count, void* buffer) {
    return supportTransfer(fileHandle, count, buffer, false, moveBytes);
}

HOSTKIT_EXPORT int16_t FSWrite(int32_t fileHandle, int32_t* count, const void* buffer) {
    return supportTransfer(fileHandle, count, const_cast<void*>(buffer), true, moveBytes);
}

HOSTKIT_EXPORT int16_t SetFPos(int32_t fileHandle, int32_t mode, int32_t offset) {
    CallFault fault = nextCallFault(HostkitCallSupport);
    if (fault.kind != HostkitFaultNone) return fault.code;
    DWORD method = mode == 2 ? FILE_END : mode == 1 ? FILE_CURRENT : FILE_BEGIN;
    LONG high = offset < 0 ? -1 : 0;
    DWORD low = SetFilePointer(fileOf(fileHandle), offset, &high, method);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        keepSystemFailure(int32_t(GetLastError()), false);
        return HostkitBadPosition;
    }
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
