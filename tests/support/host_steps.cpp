/*
 * Steps the module through an open or a save by calling its selectors through the test host, then
 * compares what it left behind. A start method prepares the host block and file and runs the
 * opening selectors; continueSave then repeats the continue selector. These stop at the first
 * nonzero result and return it. Snapshots and activity totals are taken around a call, so
 * expectRefused can show that a refusal altered neither the state nor the host's counters.
 */
#include "host_steps.h"

#include <cstring>

#include "reelpack/host_interface.h"

namespace steps {

// The checks are non-fatal, so one run reports each field that differs, with the caller's label
// beside it.
void expectSame(const Snapshot& a, const Snapshot& b, const std::string& where) {
    EXPECT_EQ(a.area, b.area) << where;
    EXPECT_EQ(a.cellArea, b.cellArea) << where;
    EXPECT_EQ(a.readPhase, b.readPhase) << where;
    EXPECT_EQ(a.writeFrame, b.writeFrame) << where;
    EXPECT_EQ(a.rowsLeft, b.rowsLeft) << where;
    EXPECT_EQ(a.colsLeft, b.colsLeft) << where;
    EXPECT_EQ(a.bandRows, b.bandRows) << where;
    EXPECT_EQ(a.rowStride, b.rowStride) << where;
    EXPECT_EQ(a.bufferBytes, b.bufferBytes) << where;
    EXPECT_EQ(a.bufferId, b.bufferId) << where;
    EXPECT_EQ(a.pixelData, b.pixelData) << where;
}

void Session::makeTrailerOnly(const strip::Trailer& t) {
    strip::Recipe recipe;
    recipe.trailer = t;
    recipe.trailerOnly = true;
    make(recipe);
}

// beginOperation comes first: it begins the fresh operation that the opened file then belongs to.
int16_t Session::startOpen() {
    h.beginOperation();
    h.openFile(path, false);
    return callThrough(SelReadPrepare, SelReadStart);
}

void Session::beginSave(const host::Document& doc) {
    h.beginOperation();
    h.openFile(path, true);
    HostParams& p = h.params();
    p.colorMode = doc.colorMode;
    p.bitDepth = doc.bitDepth;
    p.planeCount = doc.planeCount;
    p.imageRows = doc.rows;
    p.imageCols = doc.cols;
    if (doc.documentInfo) {
        // The host block holds a handle, a pointer to a pointer, so the record is copied through
        // one dereference. A document without a record allocates no handle here.
        p.documentInfo = h.newHandle(sizeof(StripLayout));
        std::memcpy(*p.documentInfo, &*doc.documentInfo, sizeof(StripLayout));
    }
}

int16_t Session::startSave(const host::Document& doc) {
    beginSave(doc);
    return callThrough(SelSaveCheckPrepare, SelWriteStart);
}

// Adds one to the selector each time, so it relies on the range having consecutive numbers in
// calling order. With first above last, nothing is called and the result is 0.
int16_t Session::callThrough(int32_t first, int32_t last) {
    for (int32_t selector = first; selector <= last; ++selector)
        if (int16_t result = h.call(selector)) return result;
    return 0;
}

int16_t Session::continueSave(const host::Document* doc) {
    // The module ends the loop by setting pixelData to null. If it is null already on entry, no
    // call is made and the result is 0.
    while (h.params().pixelData != nullptr) {
        std::string why;
        // The piece must be given before the call, since the continue selector consumes what the
        // buffer holds. Without a document the buffer goes in as it is.
        if (doc != nullptr && !h.givePiece(*doc, &why)) {
            ADD_FAILURE() << why;
            return ErrBadParameters;
        }
        if (int16_t result = h.call(SelWriteContinue)) return result;
    }
    return 0;
}

Snapshot Session::snap() {
    static const ModuleState none{};  // before the first call of an operation
    const ModuleState* s = steps::stateOf(h) ? steps::stateOf(h) : &none;
    const HostParams& p = h.params();
    return Snapshot{p.area,        s->cellArea,    s->readPhase, s->writeFrame, s->rowsLeft, s->colsLeft,
                    s->bandRows,   p.rowStride,    s->bufferBytes, s->bufferId, p.pixelData};
}

// These are running totals, not counts for one call: take them before and after, and compare.
HostActivity Session::activity() const {
    return HostActivity{HostkitCallCount(HostkitCallSupport), h.log.aborts, h.log.progress.size(),
                        h.log.callbacks.size(), h.log.allocations.size()};
}

// Needs a non-null documentInfo handle with at least sizeof(StripLayout) bytes behind it.
std::vector<uint8_t> Session::record() {
    const uint8_t* r = static_cast<const uint8_t*>(*h.params().documentInfo);
    return std::vector<uint8_t>(r, r + sizeof(StripLayout));
}

// The caller vouches for count: pixelData must be non-null and hold that many bytes.
std::vector<uint8_t> Session::pixels(size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(h.params().pixelData);
    return std::vector<uint8_t>(p, p + count);
}

void expectRefused(Session& s, int32_t selector, const std::string& what) {
    const Snapshot before = s.snap();
    const HostActivity done = s.activity();
    // Frees and locks are not part of HostActivity, so they are read from the log separately.
    const int frees = s.h.log.frees, locks = s.h.log.locks;
    EXPECT_EQ(s.call(selector), ErrBadParameters) << what;
    expectSame(before, s.snap(), what);
    const HostActivity after = s.activity();
    EXPECT_EQ(after.fileCalls, done.fileCalls) << what << ": no file access";
    EXPECT_EQ(after.aborts, done.aborts) << what << ": no host call at all";
    EXPECT_EQ(after.progress, done.progress) << what;
    EXPECT_EQ(after.callbacks, done.callbacks) << what;
    EXPECT_EQ(after.allocations, done.allocations) << what;
    EXPECT_EQ(s.h.log.frees, frees) << what;
    EXPECT_EQ(s.h.log.locks, locks) << what;
    EXPECT_TRUE(s.h.guardsIntact()) << what;
}

}  // namespace steps
