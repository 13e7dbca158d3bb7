/*
 * A host that records what the module asks of it and can answer wrongly on purpose. Its overrides
 * log the request, then either give the fault chosen in faults or pass the request on to Host. The
 * log keeps growing across operations, while the counters that pick the faulty call restart with
 * each one.
 */
#include "test_host.h"

#include <new>

#include "hostkit_test_hooks.h"

namespace host {

TestHost::TestHost(Module& module) : Host(module) { operationBegun(); }  // the base could not reach ours

// The file-call faults and the missing callback are applied here, so they must be set in faults
// before the operation begins. The other faults are read at the time of each request.
void TestHost::operationBegun() {
    allocationCalls_ = newHandleCalls_ = abortCalls_ = 0;
    if (!faults.provideCallback) params().hostCallback = nullptr;
    HostkitSetFault(HostkitCallSupport, faults.supportFileCall, faults.supportFileFault, faults.fileError);
    HostkitSetFault(HostkitCallKernel, faults.kernelFileCall, faults.kernelFileFault, faults.fileError);
}

// Taken after the call, so the area, buffer and stride are those the module left.
void TestHost::called(int32_t selector, int16_t result) {
    const HostParams& p = params();
    log.calls.push_back(CallRecord{selector, result, p.area, p.pixelData != nullptr, p.rowStride});
}

int32_t TestHost::answerAbort() {
    ++log.aborts;
    ++abortCalls_;
    // Counts from 1, and 0 means no cancel. Only that one test gets the chosen answer; later ones
    // go to Host again.
    if (faults.cancelAtAbort != 0 && abortCalls_ == faults.cancelAtAbort) return faults.abortAnswer;
    return Host::answerAbort();
}

void TestHost::answerProgress(int32_t done, int32_t total) {
    log.progress.emplace_back(done, total);
    Host::answerProgress(done, total);
}

int32_t TestHost::answerCallback(int32_t selector, HostSlot* data) {
    // Logged before any answer, as *data may be overwritten below.
    log.callbacks.emplace_back(selector, *data);
    // Selector 0 asks whether the selector in *data is supported; 12 and 13 get and set the pitch.
    // A withheld one must fail both ways: the query answers 0 in *data, the direct call returns
    // -1.
    const bool getPitch = selector == 12 || (selector == 0 && *data == 12);
    const bool setPitch = selector == 13 || (selector == 0 && *data == 13);
    if ((getPitch && !faults.offerGetPitch) || (setPitch && !faults.offerSetPitch)) {
        if (selector != 0) return -1;
        *data = 0;
        return 0;
    }
    return Host::answerCallback(selector, data);
}

Handle TestHost::lendHandle(int32_t size) {
    log.newHandles.push_back(size);
    ++newHandleCalls_;
    // A negative size is refused whatever the faults say. The memory error is set before returning
    // null, so that the module can find the reason.
    if (size < 0 || (faults.refuseNewHandle != 0 && newHandleCalls_ == faults.refuseNewHandle)) {
        HostkitSetMemError(faults.memError);
        return nullptr;
    }
    return Host::lendHandle(size);
}

int32_t TestHost::lendBuffer(int32_t size, int32_t* bufferId) {
    ++allocationCalls_;
    // Logged and counted before the outcome is chosen, so refused and throwing requests show up
    // too.
    log.allocations.push_back(size);
    if (faults.lendingThrows) throw std::bad_alloc();
    const bool refused = size < 0 || size > faults.maxBufferBytes ||
                         (faults.refuseAllocation != 0 && allocationCalls_ == faults.refuseAllocation);
    if (refused) {
        // A refusal that still hands out an id lends a small buffer, as a confused host might.
        if (faults.idOnRefusal) Host::lendBuffer(16, bufferId);
        return faults.allocationError;
    }
    // Reports success with id 0 and lends nothing, which tests a module that looks only at the
    // result.
    if (faults.noIdOnSuccess) {
        *bufferId = 0;
        return 0;
    }
    return Host::lendBuffer(size, bufferId);
}

void* TestHost::lockLent(int32_t bufferId) noexcept {
    ++log.locks;
    return Host::lockLent(bufferId);
}

int32_t TestHost::freeLent(int32_t bufferId) noexcept {
    ++log.frees;
    return Host::freeLent(bufferId);
}

}  // namespace host

// The load waits for the first call, and later calls return the same module.
host::Module& testModule() {
    // Tests run in the folder that holds reelpack.dll and HOSTKIT.dll.
    static std::unique_ptr<host::Module> module = host::Module::load("reelpack.dll");
    return *module;
}
