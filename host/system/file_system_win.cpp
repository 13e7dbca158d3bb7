#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "host_error.h"
#include "system.h"

namespace reelhost {

namespace {

std::wstring wide(const std::string& path) { return host::wideFromUtf8(path); }

}  // namespace

std::FILE* openStdioFile(const std::string& path, const char* mode, std::string& reason) {
    if (mode[0] != 'w') {
        errno = 0;
        std::FILE* file = _wfopen(wide(path).c_str(), L"rb");
        if (!file) reason = host::runtimeErrorText(errno);
        return file;
    }
    // Written files share deletion, so that a run that must end at once can
    // remove them while they are open.
    const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = host::systemErrorText();
        return nullptr;
    }
    errno = 0;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        reason = host::runtimeErrorText(errno);
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        reason = host::runtimeErrorText(errno);
        _close(fd);
    }
    // CREATE_ALWAYS over the reserved temporary file leaves ERROR_ALREADY_EXISTS
    // as the thread's last error, which the runtime would give as the reason of
    // a write cut short.
    SetLastError(ERROR_SUCCESS);
    return file;
}

bool createNewFile(const std::string& path) {
    const HANDLE handle =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return CloseHandle(handle), true;
    if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) return false;
    throw host::HostError(host::fileFailure(path, true, host::systemErrorText()));
}

void replaceFile(const std::string& from, const std::string& to) {
    if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        throw host::HostError("cannot rename " + from + " to " + to + ": " + host::systemErrorText());
}

bool nameListed(const std::string& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

void removeFile(const std::string& path) { DeleteFileW(wide(path).c_str()); }

}  // namespace reelhost
