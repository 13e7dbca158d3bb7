// Native builds are 32-bit too: off_t must carry offsets past 2 GB.
#define _FILE_OFFSET_BITS 64

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host_error.h"
#include "spill_file.h"

static_assert(sizeof(off_t) == 8, "64-bit file offsets");

namespace host {

namespace {

// One call moves at most this much, within what every call's count can carry.
constexpr size_t MaxTransfer = size_t(1) << 30;

}  // namespace

SpillFile::SpillFile(const std::string& folder) {
    const char* system = std::getenv("TMPDIR");
    const std::string where = !folder.empty() ? folder : system && *system ? system : "/tmp";
    std::string name = where + "/reelhost-grid-XXXXXX";
    const int fd = mkstemp(&name[0]);  // a unique name, created exclusively
    if (fd < 0) throw HostError("cannot create a temporary file in " + where + ": " + systemErrorText());
    handle_ = fd;
    path_ = name;
    // Gone from the folder at once; the space returns when the file closes.
    if (unlink(name.c_str()) != 0) {
        const std::string why = systemErrorText();
        close(fd);
        throw HostError("cannot remove the temporary file " + path_ + " from its folder: " + why);
    }
}

SpillFile::~SpillFile() { close(int(handle_)); }

void SpillFile::write(uint64_t offset, const uint8_t* bytes, size_t count) {
    for (size_t done = 0; done < count;) {
        const ssize_t moved =
            pwrite(int(handle_), bytes + done, std::min(count - done, MaxTransfer), off_t(offset + done));
        if (moved < 0 && errno == EINTR) continue;
        if (moved == 0) errno = ENOSPC;
        if (moved <= 0) fail("write");
        done += size_t(moved);
    }
}

void SpillFile::read(uint64_t offset, uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t moved =
            pread(int(handle_), bytes + done, std::min(count - done, MaxTransfer), off_t(offset + done));
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) fail("read");
        if (moved == 0) break;  // the end of the file
        done += size_t(moved);
    }
    std::memset(bytes + done, 0, count - done);
}

void SpillFile::clear() {
    if (ftruncate(int(handle_), 0) != 0) fail("empty");
}

}  // namespace host
