// A host stepped through an open or a save by hand, one selector at a time:
// the import and the export tests share it. Runs against the real DLL under
// wine and the linked module natively.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "hostkit_test_hooks.h"
#include "shell/module_state.h"
#include "strip_builder.h"
#include "test_host.h"

// AreaRect is the module's global type: its comparison and printing live
// beside it for gtest to find.
inline bool operator==(const AreaRect& a, const AreaRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline std::ostream& operator<<(std::ostream& os, const AreaRect& a) {
    return os << "(" << a.top << ", " << a.left << ", " << a.bottom << ", " << a.right << ")";
}

namespace steps {

// What the module asks for its state's handle: 40 bytes on a 32-bit target.
constexpr int32_t StateBytes = static_cast<int32_t>(sizeof(ModuleState));

inline AreaRect rect(int top, int left, int bottom, int right) {
    return AreaRect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

// The module's state record through the host's data slot; null before the
// first call of an operation.
inline ModuleState* stateOf(const host::TestHost& h) {
    return h.dataSlot() == 0 ? nullptr : static_cast<ModuleState*>(*reinterpret_cast<Handle>(h.dataSlot()));
}

// What a call may change that a refused or cancelled call must not.
struct Snapshot {
    AreaRect area, cellArea;
    int16_t readPhase, writeFrame, rowsLeft, colsLeft, bandRows;
    int32_t rowStride, bufferBytes, bufferId;
    void* pixelData;
};
void expectSame(const Snapshot& a, const Snapshot& b, const std::string& where);

// Host calls a refused call must not make: file calls, cancel tests, progress,
// callbacks, allocations.
struct HostActivity {
    int32_t fileCalls;
    int aborts;
    size_t progress, callbacks, allocations;
};

struct Session {
    host::TestHost h{testModule()};
    strip::TempFiles tmp;
    std::string path = tmp.path("strip.rpk");

    // The strip to open.
    void make(const strip::Recipe& recipe) { strip::writeStrip(path, recipe); }
    void make(const strip::Trailer& t) { strip::writeStrip(path, t); }
    void makeTrailerOnly(const strip::Trailer& t);

    // A fresh data slot on the file at path, opened to read; prepare and start.
    int16_t startOpen();
    // A fresh data slot on a new empty file at path, with the document's image
    // description and record in the host block.
    void beginSave(const host::Document& doc);
    // beginSave, then every selector from the save check to WriteStart.
    int16_t startSave(const host::Document& doc);

    int16_t call(int32_t selector) { return h.call(selector); }
    // The selectors first to last in order; the first nonzero result, or 0.
    int16_t callThrough(int32_t first, int32_t last);
    // The continue selector until pixelData is null, the host filling each band
    // from doc (a save) or taking each piece (an open) if given; the first
    // nonzero result, or 0.
    int16_t continueSave(const host::Document* doc = nullptr);

    Snapshot snap();
    HostActivity activity() const;
    std::vector<uint8_t> record();  // the bytes documentInfo holds
    std::vector<uint8_t> pixels(size_t count);
};

// The call refuses with ErrBadParameters and changes nothing: no field, no host call.
void expectRefused(Session& s, int32_t selector, const std::string& what);

template <size_t N>
std::vector<uint8_t> vec(const std::array<uint8_t, N>& a) {
    return std::vector<uint8_t>(a.begin(), a.end());
}
// The record's bytes, to set beside the bytes a module left in a handle.
inline std::vector<uint8_t> vec(const StripLayout& layout) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&layout);
    return std::vector<uint8_t>(bytes, bytes + sizeof layout);
}

}  // namespace steps
