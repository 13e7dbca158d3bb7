#include <windows.h>

#include <io.h>

#include <cerrno>

#include "host_error.h"
#include "system.h"

namespace host {

namespace {

// The system's own words, converted from UTF-16; texts made for inserts keep
// their %1 unfilled when inserts are ignored, and lose them here.
std::string formattedText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length != 0 ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    std::wstring kept;
    for (size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'%' && i + 1 < wide.size() && wide[i + 1] >= L'0' && wide[i + 1] <= L'9') {
            while (i + 1 < wide.size() && wide[i + 1] >= L'0' && wide[i + 1] <= L'9') ++i;
            if (!kept.empty() && kept.back() == L' ' && i + 1 < wide.size() && wide[i + 1] == L' ') kept.pop_back();
            continue;
        }
        kept += wide[i] == L'\r' || wide[i] == L'\n' ? L' ' : wide[i];
    }
    while (!kept.empty() && (kept.back() == L' ' || kept.back() == L'.')) kept.pop_back();
    return utf8FromWide(kept);
}

}  // namespace

// The Windows C runtime calls every system error it has no errno for EINVAL
// (a closed pipe among them), keeping the system's own in _doserrno.
std::string systemReasonBehind(int error) {
    if (error != EINVAL || _doserrno == 0) return "";
    const long code = long(_doserrno);
    _doserrno = 0;  // told once: a later EINVAL of its own is not this one
    return systemErrorText(code);
}

std::string writeErrorText(std::FILE* stream) {
    const int error = errno;
    if (error == EINVAL && _doserrno == 0) {
        // The runtime saw fewer bytes written and no error. The stream is
        // broken already; one more byte shows why, as a second write would.
        const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
        DWORD written = 0;
        const char probe = 0;
        if (handle != INVALID_HANDLE_VALUE && !WriteFile(handle, &probe, 1, &written, nullptr)) return systemErrorText();
        if (handle != INVALID_HANDLE_VALUE && written == 0) return runtimeErrorText(ENOSPC);
    }
    return runtimeErrorText(error);
}

std::string systemErrorText() { return systemErrorText(long(GetLastError())); }

std::string systemErrorText(long code) {
    const DWORD error = DWORD(code);
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return runtimeErrorText(ENOSPC);
    case ERROR_ACCESS_DENIED: return runtimeErrorText(EACCES);
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return runtimeErrorText(EPIPE);
    }
    std::string message = formattedText(error);
    if (message.empty()) message = "system error " + std::to_string(error);
    return message;
}

}  // namespace host
