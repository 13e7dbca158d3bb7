// Support library stand-in for native builds, on file descriptors. It also
// supplies the kernel's _lread/_lwrite, which native builds lack, with faults.
#include <unistd.h>

#include <cerrno>

#include "test_hooks.h"

// Moves up to count bytes, as one kernel transfer would; -1 on error.
static int64_t transfer(int fd, void* buffer, int64_t count, bool writing) {
    int64_t done = 0;
    while (done < count) {
        ssize_t n = writing ? write(fd, static_cast<char*>(buffer) + done, count - done)
                            : read(fd, static_cast<char*>(buffer) + done, count - done);
        // A failure on a later round also gives -1, so bytes that earlier rounds moved go
        // uncounted.
        if (n < 0) return -1;
        // A read gives 0 at the end of the file; without this exit the loop would never end there.
        if (n == 0) break;
        done += n;
    }
    return done;
}

static bool moveBytes(int32_t fileHandle, void* buffer, int32_t wanted, bool writing, int32_t* moved) {
    const int64_t done = transfer(fileHandle, buffer, wanted, writing);
    *moved = done < 0 ? 0 : static_cast<int32_t>(done);
    // errno is taken at once, before another library call can overwrite it.
    if (done < 0) keepSystemFailure(errno, writing);
    return done >= 0;
}

extern "C" int16_t FSRead(int32_t fileHandle, int32_t* count, void* buffer) {
    return supportTransfer(fileHandle, count, buffer, false, moveBytes);
}

extern "C" int16_t FSWrite(int32_t fileHandle, int32_t* count, const void* buffer) {
    // The cast only fits the shared signature: with writing true, transfer just reads from the
    // buffer.
    return supportTransfer(fileHandle, count, const_cast<void*>(buffer), true, moveBytes);
}

extern "C" int16_t SetFPos(int32_t fileHandle, int32_t mode, int32_t offset) {
    // A seek advances the same counter as FSRead and FSWrite. Every fault kind, the short ones
    // included, returns the armed code here without moving the position.
    CallFault fault = nextCallFault(HostkitCallSupport);
    if (fault.kind != HostkitFaultNone) return fault.code;
    int whence = mode == 2 ? SEEK_END : mode == 1 ? SEEK_CUR : SEEK_SET;
    if (lseek(fileHandle, offset, whence) >= 0) return 0;
    keepSystemFailure(errno, false);
    return HostkitBadPosition;
}

extern "C" int16_t MemError(void) { return currentMemError(); }

static unsigned kernelTransfer(int file, void* buffer, unsigned count, bool writing) {
    CallFault fault = nextCallFault(HostkitCallKernel);
    if (fault.kind == HostkitFaultFail) return static_cast<unsigned>(-1);  // HFILE_ERROR
    // Halving rounds down, so 5 bytes become 2. The quiet kind is not halved here and moves the
    // full count.
    unsigned wanted = fault.kind == HostkitFaultShort ? count / 2 : count;
    // The armed error code goes unused, and a real failure is not kept for
    // HostkitTakeSystemFailure, which covers support calls alone.
    int64_t moved = transfer(file, buffer, wanted, writing);
    return moved < 0 ? static_cast<unsigned>(-1) : static_cast<unsigned>(moved);
}

extern "C" unsigned _lread(int file, void* buffer, unsigned count) {
    return kernelTransfer(file, buffer, count, false);
}

extern "C" unsigned _lwrite(int file, const char* buffer, unsigned count) {
    return kernelTransfer(file, const_cast<char*>(buffer), count, true);
}
