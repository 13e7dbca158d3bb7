// The stand-in image editor: loads a file-format module, lends it memory and a
// file, and drives its selectors the way the editor does. Tests switch faults on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/host_params.h"
#include "shell/module_state.h"

namespace host {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum Selector : int32_t {
    SelAbout = 0,
    SelReadPrepare, SelReadStart, SelReadContinue, SelReadFinish,
    SelSaveCheckPrepare, SelSaveCheckStart, SelSaveCheckContinue, SelSaveCheckFinish,
    SelSizeEstimatePrepare, SelSizeEstimateStart, SelSizeEstimateContinue, SelSizeEstimateFinish,
    SelWritePrepare, SelWriteStart, SelWriteContinue, SelWriteFinish,
};

// What the module's property list ("KVLS" 16000) and version block declare.
struct ModuleInfo {
    std::string kind;                 // "ZQHF" for a file-format module
    uint32_t version = 0;             // "vers"
    std::string name;                 // "name"
    std::string entryName;            // "wx86"
    uint8_t modeFlags[4] = {};        // "mode": mode 0 in the top bit of the first byte
    std::string fileType, creator;    // "fmTC"
    std::vector<std::string> readExtensions, writeExtensions;  // "RdEx", "WrEx"
    uint32_t formatFlags = 0;         // "fmtf"
    int16_t maxRows = 0, maxCols = 0; // "mxsz"
    std::array<int16_t, 16> maxPlanes{};  // "mxch"
    std::string fileVersion;          // version block, "a.b.c.d"
    std::string productVersion;
};

typedef void (*EntryPoint)(int32_t selector, void* params, int32_t* dataSlot, int16_t* resultOut);

class Module {
public:
    // Loads the module from path and finds its entry point by the name that its
    // "wx86" property gives. Native builds have the module linked in: path is
    // ignored and info() is empty but for entryName.
    static std::unique_ptr<Module> load(const std::string& path);
    ~Module();
    const ModuleInfo& info() const { return info_; }
    EntryPoint entry() const { return entry_; }
    void* nativeHandle() const { return handle_; }

private:
    Module() = default;
    ModuleInfo info_;
    EntryPoint entry_ = nullptr;
    void* handle_ = nullptr;
};

// Faults the host injects; all off by default. "Nth" counts from 1 within one operation.
struct Faults {
    int refuseAllocation = 0;               // refuse the Nth allocateBuffer call
    int32_t maxBufferBytes = INT32_MAX;     // refuse every buffer larger than this
    int16_t allocationError = -108;         // what a refused allocateBuffer returns
    bool idOnRefusal = false;               // a refused allocation still writes a nonzero id
    bool noIdOnSuccess = false;             // a granted allocation leaves the id at 0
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

// The document the editor holds: the image and what the module left with it.
struct Document {
    int16_t colorMode = 3, bitDepth = 8, planeCount = 4;
    int16_t rows = 0, cols = 0;
    std::vector<uint8_t> pixels;            // rows x cols x planeCount bytes, interleaved
    std::optional<std::array<uint8_t, 36>> documentInfo;  // the module's layout record
    std::optional<std::array<Fixed16, 2>> cellPitch;      // vertical, horizontal, as the module sent it
    Fixed16 resolutionH = 0, resolutionV = 0;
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
    std::vector<std::pair<int32_t, int32_t>> callbacks;     // selector, cell value on entry
    std::vector<int32_t> allocations;                       // sizes asked of allocateBuffer
    std::vector<int32_t> newHandles;                        // sizes asked of newHandle
    int locks = 0, frees = 0, aborts = 0;
    void clear() { *this = Log(); }
};

class Host {
public:
    explicit Host(Module& module);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Faults faults;
    Log log;
    std::array<Fixed16, 2> hostPitch{0x00010000, 0x00010000};  // the host's answer to selector 12
    void* ownerWindow = nullptr;                                // the window dialogs belong to
    std::function<void(int32_t done, int32_t total)> onProgress;
    std::function<bool()> cancelRequested;                      // asked at every testAbort

    // Whole operations as the editor runs them; each returns the first nonzero
    // result, or 0. A failed operation leaves doc (open) or the file (save) as the
    // module left them; callers decide what to keep.
    int16_t open(const std::string& path, Document& doc);
    // Prepare, start and finish only: the image description without the pixels.
    int16_t describe(const std::string& path, Document& doc);
    // Creates path empty and writes the document into it.
    int16_t save(const Document& doc, const std::string& path);
    // The About selector, with or without an operation under way; the result
    // cell is preset to presetResult, which a call without state leaves alone.
    int16_t about(int16_t presetResult = 0);
    // Set when the host itself stopped an operation (a piece outside the image or
    // the buffer, a loop that does not end); such an operation returns HostRefused.
    static constexpr int16_t HostRefused = -32000;
    std::string hostError;

    // Step by step, for tests.
    void beginOperation();                        // a fresh data slot (0)
    void openFile(const std::string& path, bool forWriting);
    void closeFile();
    int16_t call(int32_t selector, int16_t presetResult = 0x7777);  // one ENTRYPOINT1 call
    int16_t callRaw(int32_t selectorSlot, void* block, int16_t presetResult);
    HostParams& params() { return *params_; }
    int32_t dataSlot() const { return dataSlot_; }
    ModuleState* state();                         // through the slot's handle; null before the first call
    // Copies the pieces that pixelData/area hold into doc (open) or the image's
    // area into pixelData (save); false with a message when the area lies outside.
    bool takePiece(Document& doc, std::string* why);
    bool givePiece(const Document& doc, std::string* why);
    // Every buffer the module was lent and has not freed, and whether any guard
    // byte after a lent buffer was overwritten.
    int buffersHeld() const;
    bool guardsIntact() const;
    // The handle layer, for tests that move a block between calls.
    Handle newHandle(int32_t size);
    void moveHandleBlock(Handle handle);

private:
    int16_t startRead(const std::string& path, Document& doc);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Module& module_;
    HostParams* params_;
    int32_t dataSlot_ = 0;
};

// Fixed16 helpers for printing and tests.
inline double fixedToDouble(Fixed16 v) { return v / 65536.0; }

}  // namespace host
