// The host's services to the module: its callbacks, the memory it lends, the
// file, and single entry-point calls.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "host_impl.h"
#include "hostkit_test_hooks.h"
#include "reelpack/host_interface.h"

namespace host {

namespace {

// The 48 bytes past HostParams hold the guard pattern that beginOperation writes and guardsIntact
// looks for.
constexpr size_t BlockBytes = sizeof(HostParams) + 48;  // the host's record is larger than what the module may touch
constexpr size_t ModuleVisibleBytes = sizeof(HostParams);
constexpr size_t GuardBytes = 64;
constexpr uint8_t GuardByte = 0xA5;
constexpr uint8_t FreshHandleByte = 0xCD;  // a new handle is not cleared: the module must clear it

}  // namespace

// The callbacks receive no host argument, so they find their host here. The constructor,
// beginOperation and callRaw set it, which lets several hosts take turns on one thread.
thread_local Host* Host::Impl::current = nullptr;

// The module is built without unwind tables: an exception thrown into it ends
// the process. Each callback keeps what it throws for the host to rethrow once
// the module has returned, and answers the module with fallback.
template <typename Result, typename Body>
Result Host::Impl::guarded(Result fallback, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        // Only the first failure of a call is kept; callRaw takes it out and rethrows it.
        if (current && !current->impl_->callbackFailure) current->impl_->callbackFailure = std::current_exception();
        return fallback;
    }
}

int32_t Host::Impl::testAbort() {
    return guarded<int32_t>(1, [] { return current->answerAbort(); });  // a failed test stops the module
}

int32_t Host::Impl::updateProgress(int32_t done, int32_t total) {
    return guarded<int32_t>(0, [&] {
        current->answerProgress(done, total);
        return 0;
    });
}

int32_t Host::Impl::hostCallback(int32_t selector, HostSlot* data) {
    return guarded<int32_t>(-1, [&] { return current->answerCallback(selector, data); });
}

Handle Host::Impl::newHandle(int32_t size) {
    return guarded<Handle>(nullptr, [&]() -> Handle {
        // Running out of memory is caught here, inside guarded, so it never becomes a
        // callbackFailure. Other exceptions pass on to guarded.
        try {
            return current->lendHandle(size);
        } catch (const std::bad_alloc&) {  // a refusal the module reports, not a failure of the host
            HostkitSetMemError(ErrNoMemory);
            return nullptr;
        }
    });
}

int32_t Host::Impl::allocateBuffer(int32_t size, int32_t* bufferId) {
    return guarded<int32_t>(ErrNoMemory, [&]() -> int32_t {
        try {
            return current->lendBuffer(size, bufferId);
        } catch (const std::bad_alloc&) {  // a refusal the module reports, not a failure of the host
            // lendBuffer may have thrown before or after it added the entry. Erasing an absent id
            // does nothing, so both cases end without an entry.
            current->impl_->buffers.erase(current->impl_->nextBufferId);
            current->refusedBufferBytes = size;
            return ErrNoMemory;
        }
    });
}

void* Host::Impl::lockBuffer(int32_t bufferId, int32_t) noexcept { return current->lockLent(bufferId); }

int32_t Host::Impl::freeBuffer(int32_t bufferId) noexcept { return current->freeLent(bufferId); }

// Without a cancelRequested function the answer is 0, and the module carries on.
int32_t Host::answerAbort() { return cancelRequested && cancelRequested() ? 1 : 0; }

void Host::answerProgress(int32_t done, int32_t total) {
    if (onProgress) onProgress(done, total);
}

// The host offers its cell pitch and takes the module's.
int32_t Host::answerCallback(int32_t selector, HostSlot* data) {
    Fixed16* pair = nullptr;
    switch (selector) {
    // For a query the slot holds the selector being asked about and is overwritten with the
    // answer, 1 or 0. For the two pitch selectors it holds the address of a pair of Fixed16
    // values.
    case CallbackQuery:
        *data = *data == CallbackGetPitch || *data == CallbackSetPitch ? 1 : 0;
        return 0;
    case CallbackGetPitch:
        pair = reinterpret_cast<Fixed16*>(*data);
        pair[0] = hostPitch[0];
        pair[1] = hostPitch[1];
        return 0;
    case CallbackSetPitch:
        pair = reinterpret_cast<Fixed16*>(*data);
        impl_->receivedPitch = std::array<Fixed16, 2>{pair[0], pair[1]};
        return 0;
    }
    return -1;
}

Handle Host::lendHandle(int32_t size) {
    // Refused before newHandle casts the size to size_t, where a negative value would become a
    // huge one.
    if (size < 0) {
        HostkitSetMemError(ErrNoMemory);
        return nullptr;
    }
    return newHandle(size);
}

int32_t Host::lendBuffer(int32_t size, int32_t* bufferId) {
    if (size < 0) return ErrNoMemory;
    // The module gets zeroed memory with a guard behind it. The guard also makes the request
    // non-zero for a size of 0, so a null result can only mean failure.
    auto* bytes = static_cast<uint8_t*>(std::calloc(size_t(size) + GuardBytes, 1));
    if (!bytes) throw std::bad_alloc();
    LentBuffer& buffer = impl_->buffers[impl_->nextBufferId];
    buffer.bytes.reset(bytes);
    // The size without the guard: bufferHolding measures room by it, and guardsIntact finds the
    // guard at that offset.
    buffer.size = size;
    std::fill(bytes + size, bytes + size + GuardBytes, GuardByte);
    *bufferId = impl_->nextBufferId++;
    return 0;
}

// Neither throws: a map look-up and an erase.
void* Host::lockLent(int32_t bufferId) noexcept {
    auto found = impl_->buffers.find(bufferId);
    return found == impl_->buffers.end() ? nullptr : found->second.bytes.get();
}

// An unknown id is answered with 0 too, as if it had been freed.
int32_t Host::freeLent(int32_t bufferId) noexcept {
    impl_->buffers.erase(bufferId);
    return 0;
}

// Finds the lent buffer whose bytes include p. For p 40 bytes into a buffer of 100, room becomes
// 60. The end of a buffer is outside it, so a buffer of size 0 holds no pointer. On null, room is
// left as it was.
const LentBuffer* Host::Impl::bufferHolding(const void* p, size_t* room) const {
    const uint8_t* at = static_cast<const uint8_t*>(p);
    for (const auto& entry : buffers) {
        const uint8_t* begin = entry.second.bytes.get();
        if (at >= begin && at < begin + entry.second.size) {
            *room = static_cast<size_t>(begin + entry.second.size - at);
            return &entry.second;
        }
    }
    return nullptr;
}

Host::Host(Module& module) : impl_(new Impl()), module_(module) {
    impl_->block.assign(BlockBytes, 0);
    // params_ points into the block's own storage, so the block must not be resized afterwards;
    // beginOperation refills it in place.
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
    // Another host may have become current since, and must stay so.
    if (Impl::current == this) Impl::current = nullptr;
}

// Gives the module a fresh parameter record. The whole block is cleared first, then the guard is
// written past the visible part, and only then are the callbacks set, since clearing would wipe
// them. Lent buffers and handles are not released here.
void Host::beginOperation() {
    Impl::current = this;
    std::fill(impl_->block.begin(), impl_->block.end(), 0);
    std::fill(impl_->block.begin() + ModuleVisibleBytes, impl_->block.end(), GuardByte);
    params_->testAbort = &Impl::testAbort;
    params_->updateProgress = &Impl::updateProgress;
    params_->hostCallback = &Impl::hostCallback;
    params_->newHandle = &Impl::newHandle;
    params_->bufferSuite = &impl_->suite;
    params_->platformInfo = &impl_->platform;
    impl_->platform.ownerWindow = ownerWindow;
    dataSlot_ = 0;
    impl_->callbackFailure = nullptr;
    refusedBufferBytes = 0;
    impl_->receivedPitch.reset();
    operationBegun();
}

// Every call into the module goes through here. The result starts as presetResult, so a module
// that never writes it returns that value. called() hears of the result before a kept callback
// failure is rethrown, and the exchange empties the slot so that the next call does not throw the
// same failure again.
int16_t Host::callRaw(int32_t selectorSlot, void* block, int16_t presetResult) {
    Impl::current = this;
    int16_t result = presetResult;
    module_.entry()(selectorSlot, block, &dataSlot_, &result);
    called(selectorSlot, result);
    if (std::exception_ptr failure = std::exchange(impl_->callbackFailure, nullptr)) std::rethrow_exception(failure);
    return result;
}

int16_t Host::call(int32_t selector, int16_t presetResult) { return callRaw(selector, params_, presetResult); }

int16_t Host::about(int16_t presetResult) {
    // Copied again because ownerWindow may have changed since beginOperation.
    impl_->platform.ownerWindow = ownerWindow;
    return callRaw(SelAbout, &impl_->aboutBlock, presetResult);
}

// The handle is the address of the record's master pointer, so the container must keep its records
// in place as it grows. A negative size must be refused before this point, as lendHandle does.
Handle Host::newHandle(int32_t size) {
    impl_->handles.emplace_back();
    HandleRecord& record = impl_->handles.back();
    record.block.assign(static_cast<size_t>(size), FreshHandleByte);
    record.master = record.block.data();
    return &record.master;
}

// Moves a handle's bytes to a new address while the handle itself stays valid, which exposes a
// module that keeps the old pointer. The copy is made while the old block is still alive, so the
// two addresses differ. A handle not in the list is ignored.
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

// Looks only at buffers still held: the guard of a freed buffer is gone with it.
bool Host::guardsIntact() const {
    for (const auto& entry : impl_->buffers) {
        const uint8_t* guard = entry.second.bytes.get() + entry.second.size;
        if (std::any_of(guard, guard + GuardBytes, [](uint8_t b) { return b != GuardByte; })) return false;
    }
    for (size_t i = ModuleVisibleBytes; i < impl_->block.size(); ++i)
        if (impl_->block[i] != GuardByte) return false;
    return true;
}

}  // namespace host
