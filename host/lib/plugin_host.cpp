/*
 * Plays the host for a module: it fills the parameter block, lends memory, answers callbacks and
 * drives whole reads and saves. Each operation starts with beginOperation, then opens the file and
 * sends selectors through callRaw, which passes the block and the module's data slot. During the
 * pixel steps a non-null pixelData means more is to come, and takePiece or givePiece copies the
 * named area after checking it. The callbacks find their host through a static pointer, so hosts
 * can take turns but not overlap. Faults set by the caller make chosen calls fail, and the log
 * records what happened.
 */
#include "plugin_host.h"

#include <cstring>
#include <list>
#include <map>

#include "hostkit_test_hooks.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace host {

namespace {

constexpr size_t BlockBytes = 1024;       // the host's record is larger than what the module may touch
constexpr size_t ModuleVisibleBytes = sizeof(HostParams);
// Spare bytes behind each lent buffer, filled with GuardByte, by which guardsIntact detects a
// write past the end.
constexpr size_t GuardBytes = 64;
constexpr uint8_t GuardByte = 0xA5;
constexpr uint8_t FreshHandleByte = 0xCD;  // a new handle is not cleared: the module must clear it
// Bounds the continue steps, so a module that never clears pixelData ends in an error and not in
// an endless loop.
constexpr long MaxContinueCalls = 100000000;

struct LentBuffer {
    std::vector<uint8_t> bytes;  // size asked + guard
    int32_t size = 0;
};

// The module's handle is the address of master, so a block can move by changing master alone.
struct HandleRecord {
    void* master = nullptr;
    std::vector<uint8_t> block;
};

}  // namespace

struct Host::Impl {
    static Host* current;  // the module's callbacks carry no context

    // params_ points into these bytes, so the vector must keep its size once the constructor has
    // run.
    std::vector<uint8_t> block = std::vector<uint8_t>(BlockBytes);
    BufferSuite suite{};
    PlatformBlock platform{};
    AboutBlock aboutBlock{};
    // A list, because handles are addresses inside its records and must survive later additions.
    std::list<HandleRecord> handles;
    std::map<int32_t, LentBuffer> buffers;
    // Only grows, so an id is not handed out again after its buffer is freed. Starting at 1 keeps
    // 0 apart for noIdOnSuccess.
    int32_t nextBufferId = 1;
    // Reset by beginOperation and raised before they are compared, so a fault that names call 1
    // means the first.
    int allocationCalls = 0, newHandleCalls = 0, abortCalls = 0;
    // Empty until the module sends a pair with selector 13; open passes it on as the document's
    // cellPitch.
    std::optional<std::array<Fixed16, 2>> receivedPitch;
#ifdef _WIN32
    HANDLE file = INVALID_HANDLE_VALUE;
#else
    int file = -1;
#endif

    // Static, since the module is given plain function pointers.
    static int32_t testAbort();
    static int32_t updateProgress(int32_t done, int32_t total);
    static int32_t hostCallback(int32_t selector, int32_t* data);
    static Handle newHandle(int32_t size);
    static int32_t allocateBuffer(int32_t size, int32_t* bufferId);
    static void* lockBuffer(int32_t bufferId, int32_t moveHigh);
    static int32_t freeBuffer(int32_t bufferId);

    const LentBuffer* bufferHolding(const void* p, size_t* room) const;
};

Host* Host::Impl::current = nullptr;

int32_t Host::Impl::testAbort() {
    Host* h = current;
    ++h->log.aborts;
    ++h->impl_->abortCalls;
    // With cancelAtAbort at 2, the first test falls through to cancelRequested and the second
    // returns abortAnswer; 0 never matches. Without a cancelRequested function the answer is 0.
    if (h->faults.cancelAtAbort != 0 && h->impl_->abortCalls == h->faults.cancelAtAbort) return h->faults.abortAnswer;
    return h->cancelRequested && h->cancelRequested() ? 1 : 0;
}

int32_t Host::Impl::updateProgress(int32_t done, int32_t total) {
    Host* h = current;
    h->log.progress.emplace_back(done, total);
    if (h->onProgress) h->onProgress(done, total);
    return 0;
}

int32_t Host::Impl::hostCallback(int32_t selector, int32_t* data) {
    Host* h = current;
    // The value is logged as it arrived, before selector 0 replaces it with its answer.
    h->log.callbacks.emplace_back(selector, *data);
    Fixed16* pair = nullptr;
    switch (selector) {
    // A query about another selector: 12 in *data becomes 1 when offerGetPitch is set and 13 when
    // offerSetPitch is; the rest become 0.
    case 0:
        *data = (*data == 12 && h->faults.offerGetPitch) || (*data == 13 && h->faults.offerSetPitch) ? 1 : 0;
        return 0;
    case 12:
        if (!h->faults.offerGetPitch) return -1;
        // Here *data is the address of a pair that the host fills in; under 13 it is one the host
        // reads.
        pair = reinterpret_cast<Fixed16*>(*data);
        pair[0] = h->hostPitch[0];
        pair[1] = h->hostPitch[1];
        return 0;
    case 13:
        if (!h->faults.offerSetPitch) return -1;
        pair = reinterpret_cast<Fixed16*>(*data);
        h->impl_->receivedPitch = std::array<Fixed16, 2>{pair[0], pair[1]};
        return 0;
    }
    return -1;
}

Handle Host::Impl::newHandle(int32_t size) {
    Host* h = current;
    h->log.newHandles.push_back(size);
    ++h->impl_->newHandleCalls;
    // A negative size is refused before Host::newHandle casts it to an unsigned and therefore huge
    // one.
    if (size < 0 || (h->faults.refuseNewHandle != 0 && h->impl_->newHandleCalls == h->faults.refuseNewHandle)) {
        HostkitSetMemError(h->faults.memError);
        return nullptr;
    }
    return h->newHandle(size);
}

int32_t Host::Impl::allocateBuffer(int32_t size, int32_t* bufferId) {
    Host* h = current;
    Impl* impl = h->impl_.get();
    h->log.allocations.push_back(size);
    ++impl->allocationCalls;
    // Three grounds to refuse: a negative size, one above maxBufferBytes, or the request whose
    // number the fault names. The two flags below then make the answer contradict itself, an id
    // with an error or success with id 0.
    const bool refused = size < 0 || size > h->faults.maxBufferBytes ||
                         (h->faults.refuseAllocation != 0 && impl->allocationCalls == h->faults.refuseAllocation);
    if (refused && !h->faults.idOnRefusal) return h->faults.allocationError;
    if (!refused && h->faults.noIdOnSuccess) {
        *bufferId = 0;
        return 0;
    }
    // A refusal that still hands out an id lends a small buffer, as a confused host might.
    const int32_t lent = refused ? 16 : size;
    LentBuffer& buffer = impl->buffers[impl->nextBufferId];
    buffer.size = lent;
    // The guard value fills the usable part too, so a module that counts on zeroed memory shows
    // itself. A request for 16 bytes takes 80.
    buffer.bytes.assign(static_cast<size_t>(lent) + GuardBytes, GuardByte);
    *bufferId = impl->nextBufferId++;
    return refused ? h->faults.allocationError : 0;
}

void* Host::Impl::lockBuffer(int32_t bufferId, int32_t) {
    Host* h = current;
    ++h->log.locks;
    // Null answers an id that was not lent or is already freed. A buffer's address holds from here
    // to its release, however many others come and go.
    auto found = h->impl_->buffers.find(bufferId);
    return found == h->impl_->buffers.end() ? nullptr : found->second.bytes.data();
}

int32_t Host::Impl::freeBuffer(int32_t bufferId) {
    Host* h = current;
    ++h->log.frees;
    // An id that is not in the map erases nothing but still counts as a free in the log.
    h->impl_->buffers.erase(bufferId);
    return 0;
}

const LentBuffer* Host::Impl::bufferHolding(const void* p, size_t* room) const {
    const uint8_t* at = static_cast<const uint8_t*>(p);
    for (const auto& entry : buffers) {
        const uint8_t* begin = entry.second.bytes.data();
        // The end is size, not the vector's length, so a pointer into the guard does not count as
        // inside. For a pointer 10 bytes into a buffer of 16, room is 6.
        if (at >= begin && at < begin + entry.second.size) {
            *room = static_cast<size_t>(begin + entry.second.size - at);
            return &entry.second;
        }
    }
    return nullptr;
}

Host::Host(Module& module) : impl_(new Impl()), module_(module) {
    params_ = reinterpret_cast<HostParams*>(impl_->block.data());
    impl_->suite.allocateBuffer = &Impl::allocateBuffer;
    impl_->suite.lockBuffer = &Impl::lockBuffer;
    impl_->suite.freeBuffer = &Impl::freeBuffer;
    // Set once: the about block and the parameter block share this one platform record, so a new
    // ownerWindow reaches both.
    impl_->aboutBlock.platform = &impl_->platform;
    Impl::current = this;
    beginOperation();
}

Host::~Host() {
    closeFile();
    // Left alone when another host has taken over in the meantime.
    if (Impl::current == this) Impl::current = nullptr;
}

void Host::beginOperation() {
    Impl::current = this;
    // Wipes what the last operation left, fileHandle included, which is why openFile and the image
    // description come later. Lent buffers, handles and the log live on.
    std::fill(impl_->block.begin(), impl_->block.end(), 0);
    // The tail past HostParams gets the guard value, so a module that writes beyond the record is
    // noticed.
    std::fill(impl_->block.begin() + ModuleVisibleBytes, impl_->block.end(), GuardByte);
    params_->testAbort = &Impl::testAbort;
    params_->updateProgress = &Impl::updateProgress;
    // Null tells the module that this host offers no callback; the fault is read here and not at
    // each call.
    params_->hostCallback = faults.provideCallback ? &Impl::hostCallback : nullptr;
    params_->newHandle = &Impl::newHandle;
    params_->bufferSuite = &impl_->suite;
    params_->platformInfo = &impl_->platform;
    impl_->platform.ownerWindow = ownerWindow;
    // A new operation starts without module state, and state() returns null until the module
    // stores a handle.
    dataSlot_ = 0;
    impl_->allocationCalls = impl_->newHandleCalls = impl_->abortCalls = 0;
    impl_->receivedPitch.reset();
    HostkitSetFault(HostkitCallSupport, faults.supportFileCall, faults.supportFileFault, faults.fileError);
    HostkitSetFault(HostkitCallKernel, faults.kernelFileCall, faults.kernelFileFault, faults.fileError);
}

void Host::openFile(const std::string& path, bool forWriting) {
    // Closes the file of an earlier operation first, as its handle would be lost when it is
    // replaced.
    closeFile();
#ifdef _WIN32
    impl_->file = CreateFileA(path.c_str(), forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                              FILE_SHARE_READ, nullptr, forWriting ? CREATE_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (impl_->file == INVALID_HANDLE_VALUE)
        throw HostError("cannot open " + path + " (error " + std::to_string(GetLastError()) + ")");
    params_->fileHandle = static_cast<int32_t>(reinterpret_cast<intptr_t>(impl_->file));
#else
    // Writing empties an existing file and also asks for read access.
    impl_->file = forWriting ? ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644) : ::open(path.c_str(), O_RDONLY);
    if (impl_->file < 0) throw HostError("cannot open " + path);
    params_->fileHandle = impl_->file;
#endif
}

// Resets the handle to its closed value, so a second call, such as the destructor's after open,
// does nothing.
void Host::closeFile() {
#ifdef _WIN32
    if (impl_->file != INVALID_HANDLE_VALUE) CloseHandle(impl_->file);
    impl_->file = INVALID_HANDLE_VALUE;
#else
    if (impl_->file >= 0) ::close(impl_->file);
    impl_->file = -1;
#endif
}

int16_t Host::callRaw(int32_t selectorSlot, void* block, int16_t presetResult) {
    Impl::current = this;
    // The preset shows whether the module sets its result: what it leaves untouched comes back to
    // the caller.
    int16_t result = presetResult;
    module_.entry()(selectorSlot, block, &dataSlot_, &result);
    // Logged after the call, so the record holds the result, area and rowStride the module left
    // behind. save reads the last entry to learn how far it got.
    log.calls.push_back(CallRecord{selectorSlot, result, params_->area, params_->pixelData != nullptr, params_->rowStride});
    return result;
}

int16_t Host::call(int32_t selector, int16_t presetResult) { return callRaw(selector, params_, presetResult); }

int16_t Host::about(int16_t presetResult) {
    impl_->platform.ownerWindow = ownerWindow;
    return callRaw(SelAbout, &impl_->aboutBlock, presetResult);
}

ModuleState* Host::state() {
    if (dataSlot_ == 0) return nullptr;
    // Goes through the master pointer each time, so the address must not be kept across
    // moveHandleBlock.
    return static_cast<ModuleState*>(*reinterpret_cast<Handle>(dataSlot_));
}

Handle Host::newHandle(int32_t size) {
    impl_->handles.emplace_back();
    HandleRecord& record = impl_->handles.back();
    record.block.assign(static_cast<size_t>(size), FreshHandleByte);
    // Taken after the assign, which allocates the block that master has to point to.
    record.master = record.block.data();
    return &record.master;
}

void Host::moveHandleBlock(Handle handle) {
    for (HandleRecord& record : impl_->handles) {
        if (&record.master != handle) continue;
        // A copy at another address takes the old block's place. The old bytes are overwritten,
        // then freed when this goes out of scope, and only master is updated.
        std::vector<uint8_t> moved(record.block);
        std::fill(record.block.begin(), record.block.end(), FreshHandleByte);  // stale copies read garbage
        record.block.swap(moved);
        record.master = record.block.data();
        return;
    }
}

int Host::buffersHeld() const { return static_cast<int>(impl_->buffers.size()); }

bool Host::guardsIntact() const {
    for (const auto& entry : impl_->buffers) {
        const auto& bytes = entry.second.bytes;
        // Begins at the lent size, so for a buffer of 16 it looks at bytes 16 to 79.
        for (size_t i = static_cast<size_t>(entry.second.size); i < bytes.size(); ++i)
            if (bytes[i] != GuardByte) return false;
    }
    for (size_t i = ModuleVisibleBytes; i < impl_->block.size(); ++i)
        if (impl_->block[i] != GuardByte) return false;
    return true;
}

namespace {

// Where the piece's byte for (row, column, plane) lies relative to pixelData;
// false when the area lies outside the image or the bytes outside the buffer.
bool pieceFits(const HostParams& p, const Document& doc, size_t room, std::string* why) {
    const AreaRect& a = p.area;
    if (a.top < 0 || a.left < 0 || a.bottom > doc.rows || a.right > doc.cols || a.top > a.bottom || a.left > a.right) {
        *why = "the module named an area outside the image: " + std::to_string(a.top) + "," + std::to_string(a.left) +
               "," + std::to_string(a.bottom) + "," + std::to_string(a.right);
        return false;
    }
    if (p.firstPlane < 0 || p.lastPlane >= doc.planeCount || p.firstPlane > p.lastPlane || p.pixelStride <= 0 ||
        p.rowStride < 0 || p.planeStride <= 0) {
        *why = "the module described an unusable pixel layout";
        return false;
    }
    // Nothing is copied for an empty area, and its count of -1 would upset the sum below.
    if (a.top == a.bottom || a.left == a.right) return true;
    // The strides are not negative by now, so the last row, column and plane give the highest
    // offset. One row of 5 pixels with 4 planes, pixelStride 4 and planeStride 1 gives 0 + 16 + 3
    // = 19 and needs 20 bytes; the 64-bit sum keeps large strides from overflowing.
    const int64_t last = int64_t(a.bottom - a.top - 1) * p.rowStride + int64_t(a.right - a.left - 1) * p.pixelStride +
                         int64_t(p.lastPlane - p.firstPlane) * p.planeStride;
    if (last >= static_cast<int64_t>(room)) {
        *why = "the area does not fit in the buffer the module handed over";
        return false;
    }
    return true;
}

template <typename Copy>
void forEachByte(const HostParams& p, const Document& doc, Copy copy) {
    for (int r = p.area.top; r < p.area.bottom; ++r)
        for (int c = p.area.left; c < p.area.right; ++c)
            for (int plane = p.firstPlane; plane <= p.lastPlane; ++plane) {
                // The image is stored by row, then pixel, then plane. With 10 columns and 4
                // planes, row 2, column 3, plane 1 is (20 + 3) x 4 + 1 = 93. In a buffer whose
                // area starts at row 2, column 0 and plane 0, with pixelStride 4 and planeStride
                // 1, it is 0 + 12 + 1 = 13.
                size_t image = (size_t(r) * doc.cols + c) * doc.planeCount + plane;
                size_t buffer = size_t(r - p.area.top) * p.rowStride + size_t(c - p.area.left) * p.pixelStride +
                                size_t(plane - p.firstPlane) * p.planeStride;
                copy(image, buffer);
            }
}

}  // namespace

// Needs doc.pixels at its full size already, as open arranges before the first step. The checks
// come before the copy, so a refused piece leaves the document unchanged.
bool Host::takePiece(Document& doc, std::string* why) {
    size_t room = 0;
    if (!impl_->bufferHolding(params_->pixelData, &room)) {
        *why = "pixelData does not point into a buffer the host lent";
        return false;
    }
    if (!pieceFits(*params_, doc, room, why)) return false;
    const uint8_t* src = static_cast<const uint8_t*>(params_->pixelData);
    forEachByte(*params_, doc, [&](size_t image, size_t buffer) { doc.pixels[image] = src[buffer]; });
    return true;
}

// The mirror of takePiece: the same checks, then image bytes go into the module's buffer. Bytes
// between the strides are not written.
bool Host::givePiece(const Document& doc, std::string* why) {
    size_t room = 0;
    if (!impl_->bufferHolding(params_->pixelData, &room)) {
        *why = "pixelData does not point into a buffer the host lent";
        return false;
    }
    if (!pieceFits(*params_, doc, room, why)) return false;
    uint8_t* dst = static_cast<uint8_t*>(params_->pixelData);
    forEachByte(*params_, doc, [&](size_t image, size_t buffer) { dst[buffer] = doc.pixels[image]; });
    return true;
}

namespace {

void describeFromParams(const HostParams& p, Document& doc) {
    doc.colorMode = p.colorMode;
    doc.bitDepth = p.bitDepth;
    doc.planeCount = p.planeCount;
    doc.rows = p.imageRows;
    doc.cols = p.imageCols;
    doc.resolutionH = p.resolutionH;
    doc.resolutionV = p.resolutionV;
}

// Copies the 36 bytes out, so the document does not depend on the handle's block later. The block
// must hold at least that many; a null handle gives no record.
std::optional<std::array<uint8_t, 36>> recordOf(Handle handle) {
    if (!handle) return std::nullopt;
    std::array<uint8_t, 36> record;
    std::memcpy(record.data(), *handle, record.size());
    return record;
}

}  // namespace

// Prepare and start: the image description, before any pixel.
int16_t Host::startRead(const std::string& path, Document& doc) {
    // Has to precede openFile, whose fileHandle it would otherwise clear.
    beginOperation();
    openFile(path, false);
    int16_t result = call(SelReadPrepare);
    if (result == 0) result = call(SelReadStart);
    // After a failure the document is left as it came, since the parameters may be half filled.
    if (result == 0) {
        describeFromParams(*params_, doc);
        doc.documentInfo = recordOf(params_->documentInfo);
    }
    return result;
}

int16_t Host::describe(const std::string& path, Document& doc) {
    const int16_t result = startRead(path, doc);
    // Sent even when the start failed, and its result is dropped so that the caller sees the first
    // error.
    call(SelReadFinish);
    closeFile();
    return result;
}

int16_t Host::open(const std::string& path, Document& doc) {
    hostError.clear();
    int16_t result = startRead(path, doc);
    if (result == 0) {
        // The sizes are checked before they are multiplied: a negative one would turn into a huge
        // size_t.
        if (doc.rows < 0 || doc.cols < 0 || doc.planeCount != 4 || doc.bitDepth != 8) {
            hostError = "the module described an image this host cannot hold";
            result = HostRefused;
        } else {
            // Zeros, so areas the module does not deliver have a defined value.
            doc.pixels.assign(size_t(doc.rows) * doc.cols * doc.planeCount, 0);
        }
    }
    // The start step only names the first piece and the continue step fills it, so taking begins
    // in the second round. A null pixelData ends the loop.
    for (long calls = 0; result == 0 && params_->pixelData != nullptr; ++calls) {
        // The piece named by the previous step is in the buffer now.
        if (calls > 0 && !takePiece(doc, &hostError)) { result = HostRefused; break; }
        if (calls == MaxContinueCalls) { hostError = "the module never finished the image"; result = HostRefused; break; }
        result = call(SelReadContinue);
    }
    call(SelReadFinish);
    closeFile();
    // The pitch counts only after a complete read. startRead may have stored a document record
    // before a later step failed, so that is taken back.
    if (result == 0) doc.cellPitch = impl_->receivedPitch;
    else doc.documentInfo.reset();
    return result;
}

int16_t Host::save(const Document& doc, const std::string& path) {
    hostError.clear();
    beginOperation();
    openFile(path, true);
    params_->colorMode = doc.colorMode;
    params_->bitDepth = doc.bitDepth;
    params_->planeCount = doc.planeCount;
    params_->imageRows = doc.rows;
    params_->imageCols = doc.cols;
    params_->resolutionH = doc.resolutionH;
    params_->resolutionV = doc.resolutionV;
    if (doc.documentInfo) {
        // The host's own newHandle, not the callback, so this one is neither logged nor counted
        // towards refuseNewHandle.
        params_->documentInfo = newHandle(36);
        std::memcpy(*params_->documentInfo, doc.documentInfo->data(), 36);
    }
    int16_t result = 0;
    // Steps through the selectors by number, so those from SelSaveCheckPrepare to SelWriteStart
    // must be consecutive and in calling order. The first non-zero result stops it.
    for (int32_t selector = SelSaveCheckPrepare; result == 0 && selector <= SelWriteStart; ++selector)
        result = call(selector);
    // The loop has run at least once, so the log has an entry. This is true even when
    // SelWriteStart itself failed, and false when an earlier step did; only then is the finish
    // call left out.
    const bool started = log.calls.back().selector == SelWriteStart;
    for (long calls = 0; result == 0 && params_->pixelData != nullptr; ++calls) {
        // Unlike in open, the piece is handed over before each continue step, the first included,
        // because the module needs the pixels in its buffer to write them.
        if (!givePiece(doc, &hostError)) { result = HostRefused; break; }
        if (calls == MaxContinueCalls) { hostError = "the module never finished the file"; result = HostRefused; break; }
        result = call(SelWriteContinue);
    }
    if (started) call(SelWriteFinish);
    closeFile();
    return result;
}

}  // namespace host
