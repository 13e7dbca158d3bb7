// The stand-in host as tests, benchmarks and fuzz targets drive it: the product
// host with faults switched in front of its services, a log of what the module
// asked of it, and its operations step by step. Also the module under test.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host.h"
#include "host_error.h"
#include "image_window.h"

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

// What the host saw.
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

class TestHost : public Host {
public:
    explicit TestHost(Module& module);

    Faults faults;  // armed at the start of every operation
    Log log;

    using Host::beginOperation;
    using Host::buffersHeld;
    using Host::call;
    using Host::callRaw;
    using Host::closeFile;
    using Host::dataSlot;
    using Host::givePiece;
    using Host::guardsIntact;
    using Host::moveHandleBlock;
    using Host::newHandle;
    using Host::openFile;
    using Host::params;
    using Host::takePiece;

private:
    void operationBegun() override;
    void called(int32_t selector, int16_t result) override;
    int32_t answerAbort() override;
    void answerProgress(int32_t done, int32_t total) override;
    int32_t answerCallback(int32_t selector, HostSlot* data) override;
    Handle lendHandle(int32_t size) override;
    int32_t lendBuffer(int32_t size, int32_t* bufferId) override;
    void* lockLent(int32_t bufferId) noexcept override;
    int32_t freeLent(int32_t bufferId) noexcept override;

    int allocationCalls_ = 0, newHandleCalls_ = 0, abortCalls_ = 0;
};

}  // namespace host

host::Module& testModule();
