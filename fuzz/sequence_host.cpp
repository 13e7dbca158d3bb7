/*
 * Plays the host around one entry point and keeps the evidence for the checks. A step first
 * changes fields and arms faults; call() then snapshots the slot, record and pixel pointers,
 * enters the module and snapshots them again. The callbacks get no context argument, so they find
 * their host through current_, which call() sets. Handles and buffers they hand out are recorded
 * in handles_, madeThisCall_ and buffers_, and the query methods read these afterwards.
 */
#include "sequence_host.h"

#include <cstring>

#include "hostkit_test_hooks.h"

extern "C" void ENTRYPOINT1(int16_t selector, HostParams* params, HostSlot* dataSlot, int16_t* resultOut);

namespace {

// The host pushes four 32-bit slots, whatever their upper halves hold; the
// module takes the selector as the low half of the first.
typedef void (*EntrySlots)(int32_t selectorSlot, void* block, HostSlot* dataSlot, int16_t* resultOut);

constexpr size_t HostBlockBytes = 1024;      // the host's record is larger than what the module may touch
constexpr uint8_t FreshHandleByte = 0xCD;    // a new handle is not cleared: the module must clear it
constexpr uint8_t LentBufferByte = 0x3C;
constexpr int16_t Unwritten = 0x7777;        // the result cell before a call
constexpr int32_t RefusedBufferBytes = 16;   // what a refusal that still gives an id lends

// The stretches of HostParams that are the host's alone.
constexpr struct {
    size_t offset, count;
} ReservedFields[] = {
    {offsetof(HostParams, reserved0), 4},    {offsetof(HostParams, reserved24), 8},
    {offsetof(HostParams, reserved36), 8},   {offsetof(HostParams, reserved54), 2},
    {offsetof(HostParams, reserved64), 768}, {offsetof(HostParams, reserved850), 2},
    {offsetof(HostParams, reserved860), 40}, {offsetof(HostParams, reserved904), 4},
    {offsetof(HostParams, reserved916), 52}, {sizeof(HostParams), HostBlockBytes - sizeof(HostParams)},
};

template <typename T>
void store(uint8_t* at, T value) {
    // Copying bytes asks no alignment or object type of the address.
    std::memcpy(at, &value, sizeof value);
}

}  // namespace

// A handle is the address of the master cell. Because the block is owned separately, moveBlock can
// replace it while the handle's own value stays the same.
struct SequenceHost::HostHandle {
    std::unique_ptr<GuardedBlock> master;  // one cell: the block's address
    std::unique_ptr<GuardedBlock> block;
    Handle handle() { return reinterpret_cast<Handle>(master->data()); }
};

struct SequenceHost::LentBuffer {
    std::unique_ptr<GuardedBlock> memory;
    HostSlot ownerSlot;  // the operation it was lent to
};

SequenceHost* SequenceHost::current_ = nullptr;

SequenceHost::SequenceHost(int32_t fileHandle)
    : params_(HostBlockBytes, 0),
      about_(sizeof(AboutBlock), 0),
      platform_(sizeof(PlatformBlock), 0),
      suite_(sizeof(BufferSuite), 0),
      slot_(sizeof(HostSlot), 0),
      result_(sizeof(int16_t), 0),
      fileHandle_(fileHandle) {
    for (const auto& field : ReservedFields) params_.reserve(field.offset, field.count);
    suite_.reserve(offsetof(BufferSuite, reserved0), 4);
    suite_.reserve(offsetof(BufferSuite, reserved12), 4);
    store(platform_.data(), reinterpret_cast<void*>(0x00C0FFEE));  // a window handle, never followed
    // The about block starts with a pointer to the platform block, which starts with the window
    // handle; hostFieldsIntact checks both links.
    store(about_.data(), static_cast<void*>(platform_.data()));
    BufferSuite* suite = reinterpret_cast<BufferSuite*>(suite_.data());
    suite->allocateBuffer = &allocateBuffer;
    suite->lockBuffer = &lockBuffer;
    suite->freeBuffer = &freeBuffer;
    setHostFields();
}

// Fault settings are kept outside this object, so one armed by the last step would otherwise
// outlive it and reach the next host.
SequenceHost::~SequenceHost() {
    HostkitSetFault(HostkitCallSupport, 0, HostkitFaultNone, 0);
    HostkitSetFault(HostkitCallKernel, 0, HostkitFaultNone, 0);
}

// Runs again after each change of file handle or faults, and so also repairs fields the module
// overwrote. Whatever is set here must be compared by the same rule in hostFieldsIntact.
void SequenceHost::setHostFields() {
    HostParams& p = params();
    p.testAbort = &testAbort;
    p.updateProgress = &updateProgress;
    p.fileHandle = fileHandle_;
    p.hostCallback = (faults_.kind & 0x08) ? nullptr : &hostCallback;
    p.newHandle = &newHandle;
    p.platformInfo = reinterpret_cast<PlatformBlock*>(platform_.data());
    p.bufferSuite = reinterpret_cast<BufferSuite*>(suite_.data());
}

void SequenceHost::setFileHandle(int32_t fileHandle) {
    fileHandle_ = fileHandle;
    setHostFields();
}

// Entries are never removed while the host lives. A handle's address is therefore not reused, and
// comparing addresses is enough to tell handles and slot owners apart.
Handle SequenceHost::addHandle(size_t size, uint8_t fill) {
    handles_.push_back(HostHandle{std::make_unique<GuardedBlock>(sizeof(void*), 0),
                                  std::make_unique<GuardedBlock>(size, fill)});
    HostHandle& h = handles_.back();
    store(h.master->data(), static_cast<void*>(h.block->data()));
    return h.handle();
}

// Compares addresses without following the argument, so 0 or a slot value that is no handle of
// this host just gives null.
SequenceHost::HostHandle* SequenceHost::find(Handle handle) {
    for (HostHandle& h : handles_)
        if (h.handle() == handle) return &h;
    return nullptr;
}

void SequenceHost::giveRecord(const uint8_t* record36) {
    Handle handle = addHandle(36, 0);
    std::memcpy(*handle, record36, 36);
    params().documentInfo = handle;
}

void SequenceHost::giveNullMasterRecord() {
    Handle handle = addHandle(36, 0);
    *handle = nullptr;
    params().documentInfo = handle;
}

void SequenceHost::moveBlock(Handle handle) {
    HostHandle* h = find(handle);
    // The lookup must come first, as only a known handle may be dereferenced. A nulled master
    // stays null rather than being revived by a move.
    if (!h || *handle == nullptr) return;
    // The old block is freed: a module that kept its address reads freed memory.
    auto moved = std::make_unique<GuardedBlock>(h->block->size(), 0);
    // Copy before the assignment below, which destroys the source.
    std::memcpy(moved->data(), h->block->data(), h->block->size());
    h->block = std::move(moved);
    *handle = h->block->data();
}

void SequenceHost::nullMasterPointer(Handle handle) {
    if (find(handle)) *handle = nullptr;
}

// Only the cell is cleared. The old state's handle and its buffers stay listed under the old slot
// value, so they do not count against the next operation.
void SequenceHost::emptySlot() { store(slot_.data(), HostSlot(0)); }

void SequenceHost::armFaults(const StepFaults& faults) {
    faults_ = faults;
    // Only arming resets the counters; call() does not, so a run of continue calls in one step
    // shares one count.
    abortCalls_ = allocateCalls_ = newHandleCalls_ = 0;
    const uint8_t kind = faults.kind & 7;
    const int32_t fileFault = (faults.v & 1) ? HostkitFaultShort : HostkitFaultFail;
    const int16_t fileCode = (faults.v & 2) ? 1 : -36;
    // Both call families are set each time, and the one not aimed at gets count 0, replacing what
    // an earlier step armed. With kind 3, n 2 and v 3, the second support call comes up short with
    // code 1.
    HostkitSetFault(HostkitCallSupport, kind == 3 ? faults.n : 0, (faults.v & 4) ? HostkitFaultQuietlyShort : fileFault,
                    fileCode);
    HostkitSetFault(HostkitCallKernel, kind == 4 ? faults.n : 0, fileFault, fileCode);
    // Whether hostCallback is offered depends on the new kind, so the fields must follow it.
    setHostFields();
}

namespace {
// As large as any buffer the host lends, so that what the module may put into
// a buffer of its own fits here too.
GuardedBlock& strayBlock() {
    // One block serves all hosts of the process and is not refilled between them.
    static GuardedBlock stray(SequenceHost::BufferCap, 0x5A);
    return stray;
}
}  // namespace

uint8_t* SequenceHost::strayBuffer() { return strayBlock().data(); }

void* SequenceHost::lastLentBuffer() {
    // Ids only grow and freed buffers leave the map, so the highest key is the latest buffer still
    // held.
    return buffers_.empty() ? nullptr : buffers_.rbegin()->second.memory->data();
}

CallOutcome SequenceHost::call(int32_t selectorSlot) {
    // Must be set before the entry point runs, since every callback that uses host state
    // dereferences it.
    current_ = this;
    // Handles from earlier calls must not pass as new ones in the checks.
    madeThisCall_.clear();
    HostParams& p = params();
    int16_t* result = reinterpret_cast<int16_t*>(result_.data());
    *result = Unwritten;
    CallOutcome o{};
    o.selectorSlot = selectorSlot;
    o.slotBefore = slot();
    o.recordBefore = p.documentInfo;
    o.pixelsBefore = p.pixelData;
    // About takes the about block; every other selector the parameter block.
    void* block = int16_t(selectorSlot) == 0 ? static_cast<void*>(about_.data()) : static_cast<void*>(&p);
    const EntrySlots entry = reinterpret_cast<EntrySlots>(reinterpret_cast<void*>(&ENTRYPOINT1));
    entry(selectorSlot, block, reinterpret_cast<HostSlot*>(slot_.data()), result);
    o.slotAfter = slot();
    o.recordAfter = p.documentInfo;
    o.pixelsAfter = p.pixelData;
    o.result = *result;
    // Written means different from the marker, so 0x7777 must not be a result the module can
    // return.
    o.resultWritten = *result != Unwritten;
    return o;
}

bool SequenceHost::memoryIntact() const {
    for (const GuardedBlock* b : {&params_, &about_, &platform_, &suite_, &slot_, &result_})
        if (!b->guardsIntact()) return false;
    for (const HostHandle& h : handles_)
        if (!h.master->guardsIntact() || !h.block->guardsIntact()) return false;
    for (const auto& entry : buffers_)
        if (!entry.second.memory->guardsIntact()) return false;
    return strayBlock().guardsIntact();
}

// The expected hostCallback follows the faults now armed, so ask before the next step arms its
// own.
bool SequenceHost::hostFieldsIntact() const {
    const HostParams& p = *reinterpret_cast<const HostParams*>(params_.data());
    const BufferSuite* suite = reinterpret_cast<const BufferSuite*>(suite_.data());
    const void* owner = nullptr;
    const void* platform = nullptr;
    std::memcpy(&owner, platform_.data(), sizeof owner);
    std::memcpy(&platform, about_.data(), sizeof platform);
    return p.testAbort == &testAbort && p.updateProgress == &updateProgress && p.fileHandle == fileHandle_ &&
           p.hostCallback == ((faults_.kind & 0x08) ? nullptr : &hostCallback) && p.newHandle == &newHandle &&
           p.platformInfo == reinterpret_cast<const PlatformBlock*>(platform_.data()) &&
           p.bufferSuite == reinterpret_cast<const BufferSuite*>(suite_.data()) &&
           suite->allocateBuffer == &allocateBuffer && suite->lockBuffer == &lockBuffer &&
           suite->freeBuffer == &freeBuffer && owner == reinterpret_cast<void*>(0x00C0FFEE) &&
           platform == platform_.data();
}

// Only the exact start counts: a pointer into the middle of a buffer, to a freed buffer or to the
// stray block gives false.
bool SequenceHost::isLentBufferStart(const void* p) const {
    for (const auto& entry : buffers_)
        if (entry.second.memory->data() == p) return true;
    return false;
}

bool SequenceHost::madeByNewHandleThisCall(Handle handle) const {
    for (Handle made : madeThisCall_)
        if (made == handle) return true;
    return false;
}

int SequenceHost::buffersHeldFor(HostSlot slot) const {
    int held = 0;
    for (const auto& entry : buffers_) held += entry.second.ownerSlot == slot;
    return held;
}

int32_t SequenceHost::testAbort() {
    SequenceHost* h = current_;
    const StepFaults& f = h->faults_;
    // The count starts at 1, so n 0 never fires. With n 2, the second call answers 5 for v 4, but
    // 768 for v 3, whose low byte is 0.
    if ((f.kind & 7) == 1 && ++h->abortCalls_ == f.n) return (f.v & 1) ? int32_t(f.v) << 8 : 1 + f.v;
    return 0;
}

int32_t SequenceHost::updateProgress(int32_t, int32_t) { return 0; }

int32_t SequenceHost::hostCallback(int32_t selector, HostSlot* data) {
    SequenceHost* h = current_;
    const bool offersGet = (h->faults_.kind & 0x10) == 0, offersSet = (h->faults_.kind & 0x20) == 0;
    Fixed16* pair = nullptr;
    switch (selector) {
    // The cell carries the selector asked about in and the answer out. A withheld selector is
    // answered 0 here and fails with -1 when called anyway.
    case CallbackQuery:
        *data = (*data == CallbackGetPitch && offersGet) || (*data == CallbackSetPitch && offersSet) ? 1 : 0;
        return 0;
    case CallbackGetPitch:
        if (!offersGet) return -1;
        // The cell's value is itself the address of the pair, passed as an integer.
        pair = reinterpret_cast<Fixed16*>(*data);
        pair[0] = h->pitch_[0];
        pair[1] = h->pitch_[1];
        return 0;
    case CallbackSetPitch:
        if (!offersSet) return -1;
        pair = reinterpret_cast<Fixed16*>(*data);
        h->pitchSent_[0] = pair[0];
        h->pitchSent_[1] = pair[1];
        return 0;
    }
    return -1;
}

Handle SequenceHost::newHandle(int32_t size) {
    SequenceHost* h = current_;
    const StepFaults& f = h->faults_;
    ++h->newHandleCalls_;
    if (size < 0 || size > BufferCap || ((f.kind & 7) == 6 && h->newHandleCalls_ == f.n)) {
        // The error spans -128 to 127: v 20 gives -108, and v 128 gives 0, a null handle with no
        // error reported. A size refusal uses the same v, so without faults it reports -128.
        HostkitSetMemError(static_cast<int16_t>(f.v - 128));
        return nullptr;
    }
    Handle handle = h->addHandle(static_cast<size_t>(size), FreshHandleByte);
    h->madeThisCall_.push_back(handle);
    return handle;
}

int32_t SequenceHost::allocateBuffer(int32_t size, int32_t* bufferId) {
    SequenceHost* h = current_;
    const StepFaults& f = h->faults_;
    const uint8_t kind = f.kind & 7;
    ++h->allocateCalls_;
    // For kind 7, n 1 and v 0 set the limit at 4096 bytes, so 4097 is refused. The largest limit,
    // 65535 x 16 = 1048560, still lies below BufferCap.
    const bool refused = size < 0 || size > BufferCap || (kind == 7 && size > (int32_t(f.n) * 256 + f.v) * 16) ||
                         (kind == 2 && h->allocateCalls_ == f.n);
    const int32_t code = kind == 2 && (f.v & 2) ? 1 : -108;
    // A plain refusal leaves the caller's id untouched. Under kind 2 with v bit 0, a refusal for
    // size also goes on to hand out an id.
    if (refused && !(kind == 2 && (f.v & 1))) return code;
    // Real ids start at 1, so 0 names no buffer; nothing is recorded and nothing has to come back.
    if (!refused && kind == 5) {
        *bufferId = 0;
        return 0;
    }
    // A refusal that still hands out an id lends a small buffer, as a confused host might.
    const int32_t lent = refused ? RefusedBufferBytes : size;
    // Recorded even when refused, so the module owes this buffer back like a granted one. The
    // owner is the slot's value at this moment.
    h->buffers_[h->nextBufferId_] = LentBuffer{std::make_unique<GuardedBlock>(size_t(lent), LentBufferByte), h->slot()};
    *bufferId = h->nextBufferId_++;
    return refused ? code : 0;
}

void* SequenceHost::lockBuffer(int32_t bufferId, int32_t) {
    auto found = current_->buffers_.find(bufferId);
    // An unknown id, such as the 0 of a grant without an id, locks to null.
    return found == current_->buffers_.end() ? nullptr : found->second.memory->data();
}

int32_t SequenceHost::freeBuffer(int32_t bufferId) {
    // Erasing releases the memory at once, so later use touches freed memory. An unknown or
    // already freed id changes nothing and still reports success.
    current_->buffers_.erase(bufferId);
    return 0;
}
