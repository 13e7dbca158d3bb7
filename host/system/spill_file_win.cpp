/*
 * Keeps data in a temporary file that lasts only as long as its handle. The constructor settles
 * the folder, tries new names until one can be created, and stores the handle that write, read and
 * clear then share. Each transfer carries its own offset, so reads and writes may come in any
 * order. A failed operation leaves through fail, which takes its reason from GetLastError, so no
 * other system call may come between the two.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "host_error.h"
#include "spill_file.h"
#include "system.h"
#include "unique_name.h"

namespace host {

namespace {

// One call moves at most this much, within what every call's count can carry.
constexpr size_t MaxTransfer = size_t(1) << 30;

HANDLE handleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Splits the offset into the two 32-bit halves that OVERLAPPED takes: 5 GiB, 0x140000000, becomes
// Offset 0x40000000 and OffsetHigh 1.
OVERLAPPED at(uint64_t offset) {
    OVERLAPPED place{};
    place.Offset = DWORD(offset);
    place.OffsetHigh = DWORD(offset >> 32);
    return place;
}

// Under wine the file lives on the machine's own file system: a person finds
// it by that name, not by its drive letter.
std::string realPath(const std::wstring& path) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    // Looked up at run time because only wine's kernel32 exports it; elsewhere the pointer is null
    // and the Windows path is used.
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName) {
        if (char* name = unixName(path.c_str())) {
            std::string found = name;
            // The name was allocated on the process heap for the caller, so it is copied first and
            // freed here.
            HeapFree(GetProcessHeap(), 0, name);
            return found;
        }
    }
    return utf8FromWide(path);
}

}  // namespace

SpillFile::SpillFile(const std::string& folder) {
    std::wstring where = wideFromUtf8(folder);
    if (where.empty()) {
        wchar_t system[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, system);
        // A length above MAX_PATH is the size that would be needed, and the buffer then holds no
        // usable path.
        if (length == 0 || length > MAX_PATH)
            throw HostError("cannot find the temporary folder: " + systemErrorText());
        where.assign(system, length);
    }
    if (where.back() != L'\\' && where.back() != L'/') where += L'\\';
    for (;;) {
        const std::wstring name = where + wideFromUtf8("reelhost-grid-" + uniqueSuffix() + ".tmp");
        path_ = realPath(name);
        // Deleted by the system when the last handle closes, however the process ends.
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<intptr_t>(handle);
            return;
        }
        // A name already taken only means another round with a new suffix; any other error would
        // come back each time, so it ends the loop.
        if (GetLastError() != ERROR_FILE_EXISTS)
            throw HostError("cannot create a temporary file in " + (folder.empty() ? realPath(where) : folder) +
                            ": " + systemErrorText());
    }
}

SpillFile::~SpillFile() { CloseHandle(handleOf(handle_)); }

void SpillFile::write(uint64_t offset, const uint8_t* bytes, size_t count) {
    for (size_t done = 0; done < count;) {
        OVERLAPPED place = at(offset + done);
        DWORD moved = 0;
        if (!WriteFile(handleOf(handle_), bytes + done, DWORD(std::min(count - done, MaxTransfer)), &moved, &place))
            fail("write");
        if (moved == 0) {
            // The call succeeded without moving a byte, so it left no error of its own; this one
            // gives fail a reason, and stopping here keeps the loop from running forever.
            SetLastError(ERROR_DISK_FULL);
            fail("write");
        }
        done += moved;
    }
}

void SpillFile::read(uint64_t offset, uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        OVERLAPPED place = at(offset + done);
        DWORD moved = 0;
        if (!ReadFile(handleOf(handle_), bytes + done, DWORD(std::min(count - done, MaxTransfer)), &moved, &place) &&
            GetLastError() != ERROR_HANDLE_EOF)
            fail("read");
        // Reached both by a read that succeeds with no bytes and by one that fails with
        // ERROR_HANDLE_EOF.
        if (moved == 0) break;  // the end of the file
        done += moved;
    }
    // Zeros whatever lies past the end: with 100 bytes asked for and 60 found, the last 40 are
    // cleared.
    std::memset(bytes + done, 0, count - done);
}

void SpillFile::clear() {
    // SetEndOfFile cuts at the file pointer, which earlier transfers have moved, so it must go
    // back to 0 first.
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handleOf(handle_), start, nullptr, FILE_BEGIN) || !SetEndOfFile(handleOf(handle_)))
        fail("empty");
}

}  // namespace host
