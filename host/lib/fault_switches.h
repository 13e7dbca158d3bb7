// What tests switch on in the host and what they read back from it: the faults
// it injects and the log of what it saw.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "shell/host_params.h"

namespace host {

// Faults the host injects; all off by default. "Nth" counts from 1 within one operation.
struct Faults {
    int refuseAllocation = 0;               // refuse the Nth allocateBuffer call
    int32_t maxBufferBytes = INT32_MAX;     // refuse every buffer larger than this
    int16_t allocationError = -108;         // what a refused allocateBuffer returns
    bool idOnRefusal = false;               // a refused allocation still writes a nonzero id
    bool noIdOnSuccess = false;             // a granted allocation leaves the id at 0
    bool lendingThrows = false;             // lending a buffer runs out of memory (std::bad_alloc)
    int refuseNewHandle = 0;                // the Nth newHandle returns 0
    int16_t memError = -108;                // what MemError reports after a refused newHandle
    int supportFileCall = 0;                // the Nth FSRead/FSWrite/SetFPos call ...
    int32_t supportFileFault = 0;           // ... fails or comes up short (HostkitFaultKind)
    int kernelFileCall = 0;                 // the Nth _lread/_lwrite (native builds only) ...
    int32_t kernelFileFault = 0;            // ... fails or comes up short
    int16_t fileError = -36;                // the code a faulted support-library call returns
    int cancelAtAbort = 0;                  // the Nth testAbort answers "cancel"
    int32_t abortAnswer = 1;                // the value that cancel answer carries
    bool provideCallback = true;            // hostCallback in the block at all
    bool offerGetPitch = true;              // selector 12 offered
    bool offerSetPitch = true;              // selector 13 offered
};

// What the host saw, for tests and for the command line.
struct CallRecord {
    int32_t selector;
    int16_t result;
    AreaRect area;
    bool pixelData;
    int32_t rowStride;
};
struct Log {
    std::vector<CallRecord> calls;
    std::vector<std::pair<int32_t, int32_t>> progress;      // done, total
    std::vector<std::pair<int32_t, HostSlot>> callbacks;    // selector, cell value on entry
    std::vector<int32_t> allocations;                       // sizes asked of allocateBuffer
    std::vector<int32_t> newHandles;                        // sizes asked of newHandle
    int locks = 0, frees = 0, aborts = 0;
    void clear() { *this = Log(); }
};

}  // namespace host
