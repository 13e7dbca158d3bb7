/*
 * Presents head, hole and tail as one run of bytes, either copied to memory or written to disk.
 * Both follow the same order, so a range copied out matches the file written.
 */
#include "file_image.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "invariant.h"

int64_t FileImage::size() const { return static_cast<int64_t>(head.size()) + holeBytes + tail.size(); }

bool FileImage::copy(int64_t offset, int64_t count, uint8_t* out) const {
    if (offset < 0 || count < 0 || offset + count > size()) return false;
    const int64_t headBytes = static_cast<int64_t>(head.size());
    const int64_t tailStart = headBytes + holeBytes;
    // Each pass copies the part of the range inside one region. With a head of 4, a hole of 10 and
    // a tail of 3, copying 14 bytes from offset 2 takes 2, then 10 zeros, then 2.
    for (int64_t at = offset, end = offset + count; at < end;) {
        int64_t run;
        if (at < headBytes) {
            run = std::min(end, headBytes) - at;
            std::memcpy(out, head.data() + at, static_cast<size_t>(run));
        } else if (at < tailStart) {
            run = std::min(end, tailStart) - at;
            std::memset(out, 0, static_cast<size_t>(run));
        } else {
            run = end - at;
            std::memcpy(out, tail.data() + (at - tailStart), static_cast<size_t>(run));
        }
        out += run;
        at += run;
    }
    return true;
}

namespace {
void writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    // write may take fewer bytes than asked, so it is repeated from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        require(n > 0, "the harness cannot write its scratch file");
        done += static_cast<size_t>(n);
    }
}
}  // namespace

void FileImage::write(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    require(fd >= 0, "the harness cannot create its scratch file");
    writeAll(fd, head);
    // ftruncate lengthens the file without moving the write position, so the seek is needed to put
    // the tail after the hole.
    require(::ftruncate(fd, static_cast<off_t>(head.size() + holeBytes)) == 0 &&
                ::lseek(fd, 0, SEEK_END) >= 0,
            "the harness cannot extend its scratch file");
    writeAll(fd, tail);
    ::close(fd);
}
