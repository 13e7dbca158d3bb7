// Strips the module's arithmetic cannot carry are refused in ReadStart before anything is
// allocated or delivered, and a ReadContinue without a successful ReadStart
// before it is refused before it touches the file, the buffer or the host.
#include <gtest/gtest.h>

#include <cstring>

#include "host_steps.h"
#include "reelpack/host_interface.h"
#include "strip_cases.h"

using namespace steps;

namespace {

// Every strip of the limits table: beyond a limit the open is refused before
// anything is described, allocated or delivered; within, it is described.
class ReadLimit : public ::testing::TestWithParam<strip::StripLimit> {};

TEST_P(ReadLimit, RefusedBeyondDescribedWithin) {
    const strip::StripLimit& c = GetParam();
    Session r;
    r.makeTrailerOnly(c.trailer());
    r.h.faults.maxBufferBytes = 1 << 20;  // the host need not lend the big ones: describing is enough
    const int16_t result = r.startOpen();
    const HostParams& p = r.h.params();
    if (c.opens) {
        EXPECT_TRUE(result == 0 || result == ErrNoMemory) << result;
        const strip::Grid g = strip::expectedGrid(c.trailer());
        EXPECT_EQ(p.imageCols, g.imageCols);
        EXPECT_EQ(p.imageRows, g.imageRows);
        EXPECT_EQ(r.h.log.allocations.size(), 1u);
    } else {
        EXPECT_EQ(result, ErrCannotRead);
        EXPECT_TRUE(r.h.log.allocations.empty());
        EXPECT_EQ(p.pixelData, nullptr);
        EXPECT_EQ(p.imageCols, 0) << "nothing described";
        EXPECT_EQ(p.imageRows, 0);
        EXPECT_EQ(p.colorMode, 0);
        // Nothing is delivered afterwards either, even by a host that goes on.
        EXPECT_EQ(r.call(SelReadContinue), ErrBadParameters);
        EXPECT_TRUE(r.h.log.progress.empty());
        EXPECT_EQ(HostkitCallCount(HostkitCallSupport), 2) << "only the trailer's two seeks";
    }
    EXPECT_EQ(r.call(SelReadFinish), 0);
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, ReadLimit, ::testing::ValuesIn(strip::stripLimits()), strip::CaseName());

// The narrow strip of the save's worked example opens in full: each gap piece
// (40 rows x 10 columns x 4 bytes) needs more room than a cell (40 x 4 x 4).
TEST(ImportRefusals, NarrowFramesInSeveralColumnsOpenWithALargerBuffer) {
    Session r;
    strip::Trailer t = strip::trailer(751, 4, 40);
    r.make(t);
    host::Document doc;
    ASSERT_EQ(r.h.open(r.path, doc), 0);
    EXPECT_EQ(r.h.log.allocations, std::vector<int32_t>({1600}));
    EXPECT_TRUE(doc.pixels == strip::expectedImage(t));
    EXPECT_TRUE(r.h.guardsIntact());
}

// ------------------------------------------------------------ out of order

TEST(ReadOutOfSequence, ContinueAsTheFirstCallOfAnOperation) {
    Session r;
    r.make(strip::trailer(3, 4, 4));
    r.h.beginOperation();
    r.h.openFile(r.path, false);
    uint8_t junk[64];
    std::memset(junk, 0x3C, sizeof junk);
    r.h.params().pixelData = junk;  // a host that leaves something there
    EXPECT_EQ(r.call(SelReadContinue), ErrBadParameters);
    EXPECT_EQ(HostkitCallCount(HostkitCallSupport), 0);
    EXPECT_EQ(r.h.log.aborts, 0);
    EXPECT_TRUE(r.h.log.progress.empty());
    EXPECT_EQ(std::vector<uint8_t>(junk, junk + 64), std::vector<uint8_t>(64, 0x3C)) << "nothing written";
}

// Whatever came before, a ReadContinue without an open under way refuses and
// changes nothing.
struct ReadDisorder {
    const char* name;
    void (*setUp)(Session&);
    bool afterOneCell;  // setUp runs on an open started and one cell in
};

class ReadOutOfOrder : public ::testing::TestWithParam<ReadDisorder> {};

TEST_P(ReadOutOfOrder, ContinueIsRefused) {
    Session r;
    r.make(strip::trailer(5, 5, 7500));
    if (GetParam().afterOneCell) {
        ASSERT_EQ(r.startOpen(), 0);
        ASSERT_EQ(r.call(SelReadContinue), 0);
    }
    GetParam().setUp(r);
    expectRefused(r, SelReadContinue, GetParam().name);
    r.call(SelReadFinish);
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

void startWithFaults(Session& r, void (*faults)(host::Faults&)) {
    faults(r.h.faults);
    r.startOpen();
}

const ReadDisorder readDisorders[] = {
    {"AfterPrepareOnly",
     [](Session& r) {
         r.h.beginOperation();
         r.h.openFile(r.path, false);
         ASSERT_EQ(r.call(SelReadPrepare), 0);
     }, false},
    {"AfterWrongMagic",
     [](Session& r) {
         strip::Trailer t = strip::trailer(3, 4, 4);
         t.magic = 0x6B707154u;
         r.make(t);
         EXPECT_EQ(r.startOpen(), ErrCannotRead);
     }, false},
    {"AfterRefusedAllocation", [](Session& r) { startWithFaults(r, [](host::Faults& f) { f.refuseAllocation = 1; }); }, false},
    {"AfterRefusedAllocationWithAnId",
     [](Session& r) {
         startWithFaults(r, [](host::Faults& f) {
             f.refuseAllocation = 1;
             f.idOnRefusal = true;
         });
     }, false},
    {"AfterAllocationWithoutAnId", [](Session& r) { startWithFaults(r, [](host::Faults& f) { f.noIdOnSuccess = true; }); }, false},
    {"AfterNoHandleForTheRecord", [](Session& r) { startWithFaults(r, [](host::Faults& f) { f.refuseNewHandle = 2; }); }, false},
    {"AfterFinishInTheMiddle", [](Session& r) { ASSERT_EQ(r.call(SelReadFinish), 0); }, true},
    {"AfterAWriteStartOnTheSameSlot",
     [](Session& r) {
         r.h.params().colorMode = 3, r.h.params().bitDepth = 8, r.h.params().planeCount = 4;
         r.h.params().imageCols = 20, r.h.params().imageRows = 22500;
         ASSERT_EQ(r.call(SelWriteStart), 0);
     }, true},
    {"RecordGone", [](Session& r) { r.h.params().documentInfo = nullptr; }, true},
    {"RecordHandleEmptied", [](Session& r) { *r.h.params().documentInfo = nullptr; }, true},
    {"FrameCountChanged",
     [](Session& r) { static_cast<int32_t*>(*r.h.params().documentInfo)[1] = 500; }, true},
    {"GridRowsChanged", [](Session& r) { static_cast<int16_t*>(*r.h.params().documentInfo)[11] = 1; }, true},
    {"PixelDataCleared", [](Session& r) { r.h.params().pixelData = nullptr; }, true},
    {"CellAreaMoved", [](Session& r) { steps::stateOf(r.h)->cellArea.left += 1; }, true},
    {"RowsLeftOutOfRange", [](Session& r) { steps::stateOf(r.h)->rowsLeft = 9; }, true},
    {"ColsLeftOutOfRange", [](Session& r) { steps::stateOf(r.h)->colsLeft = 3; }, true},
    {"BufferSizeChanged", [](Session& r) { steps::stateOf(r.h)->bufferBytes *= 2; }, true},
    {"UnknownPhase", [](Session& r) { steps::stateOf(r.h)->readPhase = 7; }, true},
};

INSTANTIATE_TEST_SUITE_P(Read, ReadOutOfOrder, ::testing::ValuesIn(readDisorders), strip::CaseName());

TEST(ReadOutOfSequence, FailedStartAfterACompletedOpenOnTheSameSlot) {
    Session r;
    r.make(strip::trailer(3, 4, 4));
    ASSERT_EQ(r.startOpen(), 0);
    while (r.h.params().pixelData) ASSERT_EQ(r.call(SelReadContinue), 0);
    ASSERT_EQ(r.call(SelReadFinish), 0);
    ASSERT_EQ(steps::stateOf(r.h)->readPhase, 2);
    // The same data slot, now a file that is no strip.
    strip::Trailer bad = strip::trailer(3, 4, 4);
    bad.magic = 0;
    const std::string badPath = r.tmp.path("bad.rpk");
    strip::writeStrip(badPath, bad);
    r.h.closeFile();
    r.h.openFile(badPath, false);
    EXPECT_EQ(r.call(SelReadStart), ErrCannotRead);
    expectRefused(r, SelReadContinue, "failed start after a completed open");
}

}  // namespace
