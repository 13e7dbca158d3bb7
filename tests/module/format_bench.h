// A hand-made host block and state for calling the module's format routines
// directly. Native builds only: on Windows these routines live inside the DLL
// and are reached through ENTRYPOINT1 alone.
#pragma once

#ifndef _WIN32

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "format/strip_layout.h"
#include "hostkit_test_hooks.h"

struct FormatBench {
    HostParams params{};
    ModuleState state{};
    StripLayout record{};
    void* master = &record;
    int fd = -1;

    FormatBench() {
        state.params = &params;
        params.documentInfo = &master;
        disarm();
    }
    ~FormatBench() {
        if (fd >= 0) ::close(fd);
        disarm();
    }
    static void disarm() {
        HostkitSetFault(HostkitCallSupport, 0, HostkitFaultNone, 0);
        HostkitSetFault(HostkitCallKernel, 0, HostkitFaultNone, 0);
    }
    void openRead(const std::string& path) { use(::open(path.c_str(), O_RDONLY)); }
    void openWrite(const std::string& path) { use(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)); }
    long position() const { return static_cast<long>(::lseek(fd, 0, SEEK_CUR)); }
    // Fills the record with a pattern, so that untouched fields can be told.
    void scribble(uint8_t value = 0x5A) {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&record);
        for (size_t i = 0; i < sizeof record; ++i) bytes[i] = value;
    }

private:
    void use(int newFd) {
        if (fd >= 0) ::close(fd);
        fd = newFd;
        params.fileHandle = fd;
    }
};

#endif
