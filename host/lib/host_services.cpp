// The host's services to the module: its callbacks, the memory it lends, the
// file, and single entry-point calls.
#include <cstring>
#include <new>
#include <utility>

#include "host_impl.h"
#include "hostkit_test_hooks.h"
#include "shell/result_codes.h"

namespace host {

namespace {

constexpr size_t BlockBytes = sizeof(HostParams) + 48;  // the host's record is larger than what the module may touch
constexpr size_t ModuleVisibleBytes = sizeof(HostParams);
// Bytes of a known value behind each lent buffer; guardsIntact finds a write past the end by their
// change.
constexpr size_t GuardBytes = 64;
constexpr uint8_t GuardByte = 0xA5;
constexpr uint8_t FreshHandleByte = 0xCD;  // a new handle is not cleared: the module must clear it

}  // namespace

// The callbacks get no context argument and find their host here. beginOperation and callRaw set
// it again, so several hosts can take turns, but their calls must not overlap.
Host* Host::Impl::current = nullptr;

// The module is built without unwind tables: an exception thrown into it ends
// the process. Each callback keeps what it throws for the host to rethrow once
// the module has returned, and answers the module with fallback.
template <typename Result, typename Body>
Result Host::Impl::guarded(Result fallback, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        // The first failure is kept and later ones are dropped, since callRaw can rethrow just
        // one.
        if (current && !current->impl_->callbackFailure) current->impl_->callbackFailure = std::current_exception();
        return fallback;
    }
}

int32_t Host::Impl::testAbort() {
    return guarded<int32_t>(1, [] { return answerAbort(); });  // a failed test stops the module
}

int32_t Host::Impl::answerAbort() {
    Host* h = current;
    // Counted before the comparison, so cancelAtAbort starts at 1: a value of 3 makes the third
    // test since beginOperation return abortAnswer, and 0 turns this off. Otherwise
    // cancelRequested decides, and without one the answer is 0.
    ++h->log.aborts;
    ++h->impl_->abortCalls;
    if (h->faults.cancelAtAbort != 0 && h->impl_->abortCalls == h->faults.cancelAtAbort) return h->faults.abortAnswer;
    return h->cancelRequested && h->cancelRequested() ? 1 : 0;
}

int32_t Host::Impl::updateProgress(int32_t done, int32_t total) {
    return guarded<int32_t>(0, [&] {
        Host* h = current;
        h->log.progress.emplace_back(done, total);
        if (h->onProgress) h->onProgress(done, total);
        return 0;
    });
}

int32_t Host::Impl::hostCallback(int32_t selector, HostSlot* data) {
    return guarded<int32_t>(-1, [&] { return answerCallback(selector, data); });
}

int32_t Host::Impl::answerCallback(int32_t selector, HostSlot* data) {
    Host* h = current;
    // Logged before the switch, because selector 0 overwrites the value it came with.
    h->log.callbacks.emplace_back(selector, *data);
    Fixed16* pair = nullptr;
    switch (selector) {
    // Asks whether another selector is served: *data comes in as 12 or 13 and goes out as 1 or 0.
    // A different number gives 0.
    case 0:
        *data = (*data == 12 && h->faults.offerGetPitch) || (*data == 13 && h->faults.offerSetPitch) ? 1 : 0;
        return 0;
    case 12:
        if (!h->faults.offerGetPitch) return -1;
        // For 12 and 13 the slot holds the address of two Fixed16 values.
        pair = reinterpret_cast<Fixed16*>(*data);
        pair[0] = h->hostPitch[0];
        pair[1] = h->hostPitch[1];
        return 0;
    case 13:
        if (!h->faults.offerSetPitch) return -1;
        pair = reinterpret_cast<Fixed16*>(*data);
        // Copied by value, so the pair stays readable after the module's own memory has changed.
        h->impl_->receivedPitch = std::array<Fixed16, 2>{pair[0], pair[1]};
        return 0;
    }
    return -1;
}

Handle Host::Impl::newHandle(int32_t size) {
    return guarded<Handle>(nullptr, [&]() -> Handle {
        Host* h = current;
        h->log.newHandles.push_back(size);
        ++h->impl_->newHandleCalls;
        // A negative size has to stop here: Host::newHandle casts it to size_t, which would make
        // it a huge request.
        if (size < 0 || (h->faults.refuseNewHandle != 0 && h->impl_->newHandleCalls == h->faults.refuseNewHandle)) {
            HostkitSetMemError(h->faults.memError);
            return nullptr;
        }
        try {
            return h->newHandle(size);
        } catch (const std::bad_alloc&) {  // a refusal the module reports, not a failure of the host
            HostkitSetMemError(ErrNoMemory);
            return nullptr;
        }
    });
}

int32_t Host::Impl::allocateBuffer(int32_t size, int32_t* bufferId) {
    return guarded<int32_t>(ErrNoMemory, [&]() -> int32_t {
        try {
            return lendBuffer(size, bufferId);
        } catch (const std::bad_alloc&) {  // a refusal the module reports, not a failure of the host
            // lendBuffer enters the map record before it fills the bytes and advances the id after
            // that. A failed fill therefore leaves a record under nextBufferId, which would count
            // in buffersHeld; if none was entered, the erase does nothing.
            current->impl_->buffers.erase(current->impl_->nextBufferId);
            current->refusedBufferBytes = size;
            return ErrNoMemory;
        }
    });
}

int32_t Host::Impl::lendBuffer(int32_t size, int32_t* bufferId) {
    Host* h = current;
    Impl* impl = h->impl_.get();
    // Counted and logged ahead of each refusal, so refuseAllocation can name a request by its
    // number since beginOperation, starting at 1.
    ++impl->allocationCalls;
    h->log.allocations.push_back(size);
    if (h->faults.lendingThrows) throw std::bad_alloc();
    const bool refused = size < 0 || size > h->faults.maxBufferBytes ||
                         (h->faults.refuseAllocation != 0 && impl->allocationCalls == h->faults.refuseAllocation);
    if (refused && !h->faults.idOnRefusal) return h->faults.allocationError;
    if (!refused && h->faults.noIdOnSuccess) {
        *bufferId = 0;
        return 0;
    }
    // A refusal that still hands out an id lends a small buffer, as a confused host might.
    const int32_t lent = refused ? 16 : size;
    // A request for 100 bytes gets 164, all set to the guard value, while size stays 100. The
    // module thus finds no zeros in a new buffer, and the last 64 bytes serve as the guard.
    LentBuffer& buffer = impl->buffers[impl->nextBufferId];
    buffer.size = lent;
    buffer.bytes.assign(size_t(lent) + GuardBytes, GuardByte);
    *bufferId = impl->nextBufferId++;
    return refused ? h->faults.allocationError : 0;
}

// Neither throws: a map look-up, an erase and counters.
void* Host::Impl::lockBuffer(int32_t bufferId, int32_t) noexcept {
    Host* h = current;
    ++h->log.locks;
    // An unknown or freed id gives null. The address stays good until freeBuffer, because map
    // entries do not move when others are added or erased.
    auto found = h->impl_->buffers.find(bufferId);
    return found == h->impl_->buffers.end() ? nullptr : found->second.bytes.data();
}

int32_t Host::Impl::freeBuffer(int32_t bufferId) noexcept {
    Host* h = current;
    ++h->log.frees;
    h->impl_->buffers.erase(bufferId);
    return 0;
}

// Finds the buffer p points into, also in its middle: 40 bytes into a buffer of 100, room becomes
// 60. Without a match room is left as it was, and a buffer of size 0 matches nothing.
const LentBuffer* Host::Impl::bufferHolding(const void* p, size_t* room) const {
    const uint8_t* at = static_cast<const uint8_t*>(p);
    for (const auto& entry : buffers) {
        const uint8_t* begin = entry.second.bytes.data();
        if (at >= begin && at < begin + entry.second.size) {
            *room = static_cast<size_t>(begin + entry.second.size - at);
            return &entry.second;
        }
    }
    return nullptr;
}

Host::Host(Module& module) : impl_(new Impl()), module_(module) {
    // Sized once here; later operations only refill it, so params_ keeps pointing at live memory.
    impl_->block.assign(BlockBytes, 0);
    params_ = reinterpret_cast<HostParams*>(impl_->block.data());
    impl_->suite.allocateBuffer = &Impl::allocateBuffer;
    impl_->suite.lockBuffer = &Impl::lockBuffer;
    impl_->suite.freeBuffer = &Impl::freeBuffer;
    impl_->aboutBlock.platform = &impl_->platform;
    Impl::current = this;
    beginOperation();
}

Host::~Host() {
    closeFile();
    // A newer host may have become current since, and it must stay so.
    if (Impl::current == this) Impl::current = nullptr;
}

void Host::beginOperation() {
    Impl::current = this;
    // This also clears fileHandle and the image fields, so a file is opened and a description
    // filled in after beginOperation. The log, the handles and the buffers still lent are kept.
    std::fill(impl_->block.begin(), impl_->block.end(), 0);
    std::fill(impl_->block.begin() + ModuleVisibleBytes, impl_->block.end(), GuardByte);
    params_->testAbort = &Impl::testAbort;
    params_->updateProgress = &Impl::updateProgress;
    // provideCallback is read here, as are the file faults below; changing them later has no
    // effect until the next operation.
    params_->hostCallback = faults.provideCallback ? &Impl::hostCallback : nullptr;
    params_->newHandle = &Impl::newHandle;
    params_->bufferSuite = &impl_->suite;
    params_->platformInfo = &impl_->platform;
    impl_->platform.ownerWindow = ownerWindow;
    // Zero tells state() that the module has stored no handle yet.
    dataSlot_ = 0;
    impl_->allocationCalls = impl_->newHandleCalls = impl_->abortCalls = 0;
    impl_->callbackFailure = nullptr;
    refusedBufferBytes = 0;
    impl_->receivedPitch.reset();
    HostkitSetFault(HostkitCallSupport, faults.supportFileCall, faults.supportFileFault, faults.fileError);
    HostkitSetFault(HostkitCallKernel, faults.kernelFileCall, faults.kernelFileFault, faults.fileError);
}

int16_t Host::callRaw(int32_t selectorSlot, void* block, int16_t presetResult) {
    Impl::current = this;
    int16_t result = presetResult;
    // The module gets the address of dataSlot_, so what it stores there is handed back at the next
    // call.
    module_.entry()(selectorSlot, block, &dataSlot_, &result);
    log.calls.push_back(CallRecord{selectorSlot, result, params_->area, params_->pixelData != nullptr, params_->rowStride});
    // The call is already logged when the failure is thrown. Exchanging with null empties the
    // record first, so the next call does not throw the same failure again.
    if (std::exception_ptr failure = std::exchange(impl_->callbackFailure, nullptr)) std::rethrow_exception(failure);
    return result;
}

int16_t Host::call(int32_t selector, int16_t presetResult) { return callRaw(selector, params_, presetResult); }

int16_t Host::about(int16_t presetResult) {
    // Set again because ownerWindow may have changed since beginOperation, which about does not
    // need to have run just before.
    impl_->platform.ownerWindow = ownerWindow;
    return callRaw(SelAbout, &impl_->aboutBlock, presetResult);
}

ModuleState* Host::state() {
    if (dataSlot_ == 0) return nullptr;
    // The slot holds a handle, the address of a master pointer, so the state is found even after
    // moveHandleBlock.
    return static_cast<ModuleState*>(*reinterpret_cast<Handle>(dataSlot_));
}

Handle Host::newHandle(int32_t size) {
    // The handle is the address of master inside the record. A list keeps it valid, since its
    // elements stay in place when more are added.
    impl_->handles.emplace_back();
    HandleRecord& record = impl_->handles.back();
    record.block.assign(static_cast<size_t>(size), FreshHandleByte);
    record.master = record.block.data();
    return &record.master;
}

// Gives the block a new address, as a host with movable memory may, while the handle stays the
// same. A handle that is not in the list changes nothing.
void Host::moveHandleBlock(Handle handle) {
    for (HandleRecord& record : impl_->handles) {
        if (&record.master != handle) continue;
        std::vector<uint8_t> moved(record.block);
        std::fill(record.block.begin(), record.block.end(), FreshHandleByte);  // stale copies read garbage
        record.block.swap(moved);
        record.master = record.block.data();
        return;
    }
}

int Host::buffersHeld() const { return static_cast<int>(impl_->buffers.size()); }

// Covers the buffers still lent and the tail of the parameter block; a buffer's guard can no
// longer be checked once freeBuffer has erased it.
bool Host::guardsIntact() const {
    for (const auto& entry : impl_->buffers) {
        const auto& bytes = entry.second.bytes;
        for (size_t i = static_cast<size_t>(entry.second.size); i < bytes.size(); ++i)
            if (bytes[i] != GuardByte) return false;
    }
    for (size_t i = ModuleVisibleBytes; i < impl_->block.size(); ++i)
        if (impl_->block[i] != GuardByte) return false;
    return true;
}

}  // namespace host
