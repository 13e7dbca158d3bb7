// Extra exports of the stand-in support library that the stand-in host uses to
// inject faults. The real library has none of these; the module never calls them.
#pragma once

#include <stdint.h>

#if defined(_WIN32) && !defined(HOSTKIT_BUILD)
#define HOSTKIT_HOOK extern "C" __declspec(dllimport)
#else
#define HOSTKIT_HOOK extern "C"
#endif

enum HostkitFaultKind : int32_t {
    HostkitFaultNone = 0,
    HostkitFaultFail = 1,   // the call returns an error code and moves nothing
    HostkitFaultShort = 2,  // the call moves half of what was asked and reports the error code
    HostkitFaultQuietlyShort = 3,  // FSRead/FSWrite move half and report success, the count telling
};

enum HostkitCallKind : int32_t {
    HostkitCallSupport = 0,  // FSRead, FSWrite, SetFPos
    HostkitCallKernel = 1,   // _lread, _lwrite (native builds only: wine has the real kernel)
};

// Arms a fault for the Nth call (1-based) of that kind from now on; N = 0 disarms.
// The counters restart at every arming.
HOSTKIT_HOOK void HostkitSetFault(int32_t callKind, int32_t nthCall, int32_t faultKind, int16_t errorCode);
// The same for calls N to N + count - 1.
HOSTKIT_HOOK void HostkitSetFaultRun(int32_t callKind, int32_t nthCall, int32_t count, int32_t faultKind,
                                     int16_t errorCode);
// How many calls of that kind were made since the last arming.
HOSTKIT_HOOK int32_t HostkitCallCount(int32_t callKind);
// The system's error code (errno; GetLastError under Windows) of the last
// FSRead, FSWrite or SetFPos that the system refused, and in *wasWrite whether
// it was FSWrite; 0 when none was refused since the last call of this. The
// real library keeps no such reason; the stand-in host shows it to a person.
HOSTKIT_HOOK int32_t HostkitTakeSystemFailure(int32_t* wasWrite);
// The code MemError reports until the next call of this.
HOSTKIT_HOOK void HostkitSetMemError(int16_t code);
