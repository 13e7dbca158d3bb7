// Native builds are 32-bit too: off_t must carry offsets past 2 GB.
#define _FILE_OFFSET_BITS 64

#include "spill_file.h"

#include <algorithm>
#include <cstring>

#include "host_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
static_assert(sizeof(off_t) == 8, "64-bit file offsets");
#endif

namespace host {

namespace {

// One call moves at most this much, within what every call's count can carry.
constexpr size_t MaxTransfer = size_t(1) << 30;

}  // namespace

// Does not return: the loops below rely on the throw to end them. It reads the last system error,
// so a caller must make no other system call between the failure and this one.
void SpillFile::fail(const std::string& doing) const {
    const std::string why = systemErrorText();  // before anything else can change it
    throw HostError("cannot " + doing + " the temporary file " + path_ + ": " + why);
}

#ifdef _WIN32

namespace {

// Windows takes the offset as two 32-bit halves: 5 GB is 0x140000000, giving OffsetHigh 1 and
// Offset 0x40000000. Naming the place in the call means no seek has to come first.
OVERLAPPED at(uint64_t offset) {
    OVERLAPPED place{};
    place.Offset = DWORD(offset);
    place.OffsetHigh = DWORD(offset >> 32);
    return place;
}

}  // namespace

SpillFile::SpillFile(const std::string& folder) {
    char system[MAX_PATH + 1], name[MAX_PATH];
    std::string where = folder;
    if (where.empty()) {
        // When the buffer is too short the call returns the size it needs, so a length above
        // MAX_PATH means system was not filled.
        const DWORD length = GetTempPathA(sizeof system, system);
        if (length == 0 || length > MAX_PATH)
            throw HostError("cannot find the temporary folder: " + systemErrorText());
        where.assign(system, length);
    }
    // With 0 as its number the call also creates the file, which reserves the name; CreateFileA
    // below opens that same file.
    if (GetTempFileNameA(where.c_str(), "rph", 0, name) == 0)
        throw HostError("cannot create a temporary file in " + where + ": " + systemErrorText());
    path_ = name;
    // Deleted by the system when the last handle closes, however the process ends.
    handle_ = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // The file made above still exists, and no destructor runs when a constructor throws, so it is
    // removed here. The reason is read first because DeleteFileA can replace it.
    if (handle_ == INVALID_HANDLE_VALUE) {
        const std::string why = systemErrorText();
        DeleteFileA(name);
        throw HostError("cannot open the temporary file " + path_ + ": " + why);
    }
}

SpillFile::~SpillFile() { CloseHandle(handle_); }

void SpillFile::write(uint64_t offset, const uint8_t* bytes, size_t count) {
    for (size_t done = 0; done < count;) {
        OVERLAPPED place = at(offset + done);
        DWORD moved = 0;
        if (!WriteFile(handle_, bytes + done, DWORD(std::min(count - done, MaxTransfer)), &moved, &place)) fail("write");
        // Success with nothing moved would repeat this round forever, so it is reported as a full
        // disk.
        if (moved == 0) {
            SetLastError(ERROR_DISK_FULL);
            fail("write");
        }
        done += moved;
    }
}

// Fills the whole buffer whatever the file's length: with 60 bytes left of a request for 100, the
// first 60 come from the file and the last 40 are zeros.
void SpillFile::read(uint64_t offset, uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        OVERLAPPED place = at(offset + done);
        DWORD moved = 0;
        // A read that names an offset at the end of the file fails with ERROR_HANDLE_EOF, which is
        // no error here: moved stays 0 and ends the loop.
        if (!ReadFile(handle_, bytes + done, DWORD(std::min(count - done, MaxTransfer)), &moved, &place) &&
            GetLastError() != ERROR_HANDLE_EOF)
            fail("read");
        if (moved == 0) break;  // the end of the file
        done += moved;
    }
    std::memset(bytes + done, 0, count - done);
}

// SetEndOfFile cuts at the file pointer, hence the move to the start before it.
void SpillFile::clear() {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) fail("empty");
}

#else

SpillFile::SpillFile(const std::string& folder) {
    const char* system = std::getenv("TMPDIR");
    const std::string where = !folder.empty() ? folder : system && *system ? system : "/tmp";
    std::string name = where + "/reelhost-grid-XXXXXX";
    fd_ = mkstemp(&name[0]);
    if (fd_ < 0) throw HostError("cannot create a temporary file in " + where + ": " + systemErrorText());
    path_ = name;
    // Gone from the folder at once; the space returns when the file closes.
    if (unlink(name.c_str()) != 0) {
        // Saved before close, which can change errno. The descriptor is closed here because the
        // destructor will not run.
        const std::string why = systemErrorText();
        close(fd_);
        throw HostError("cannot remove the temporary file " + path_ + " from its folder: " + why);
    }
}

SpillFile::~SpillFile() { close(fd_); }

void SpillFile::write(uint64_t offset, const uint8_t* bytes, size_t count) {
    for (size_t done = 0; done < count;) {
        const ssize_t moved = pwrite(fd_, bytes + done, std::min(count - done, MaxTransfer), off_t(offset + done));
        // A signal came before any byte moved; done is unchanged, so the same range is tried
        // again.
        if (moved < 0 && errno == EINTR) continue;
        // pwrite sets errno only when it fails, so a result of zero needs a reason for fail to
        // report.
        if (moved == 0) errno = ENOSPC;
        if (moved <= 0) fail("write");
        done += size_t(moved);
    }
}

void SpillFile::read(uint64_t offset, uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t moved = pread(fd_, bytes + done, std::min(count - done, MaxTransfer), off_t(offset + done));
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) fail("read");
        if (moved == 0) break;  // the end of the file
        done += size_t(moved);
    }
    std::memset(bytes + done, 0, count - done);
}

void SpillFile::clear() {
    if (ftruncate(fd_, 0) != 0) fail("empty");
}

#endif

}  // namespace host
