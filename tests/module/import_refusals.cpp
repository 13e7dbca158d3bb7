// Strips the module's arithmetic cannot carry are refused in ReadStart before anything is
// allocated or delivered, and a ReadContinue without a successful ReadStart
// before it is refused before it touches the file, the buffer or the host.
#include <gtest/gtest.h>

#include "import_support.h"
#include "shell/result_codes.h"

using namespace importtest;

namespace {

struct Refusal {
    const char* what;
    int32_t frames;
    int16_t width, height, lead;
};

const Refusal refusals[] = {
    {"cell height 0", 10, 32, 0, 0},
    {"cell height 30001", 10, 32, 29000, 1001},
    {"cell height 65534", 1, 32, 32767, 32767},
    {"negative frame count", -1, 32, 240, 0},
    {"most negative frame count", INT32_MIN, 32, 240, 0},
    {"negative frame width", 10, -32, 240, 0},
    {"negative frame height", 10, 32, -240, 0},
    {"negative frame height, positive cell", 10, 32, -1, 10},
    {"negative leading rows", 10, 32, 240, -8},
    {"no frames", 0, 320, 240, 0},
    {"zero frame width", 10, 0, 240, 0},
    {"image columns wrap in 16 bits (20000 frames of 320 x 240)", 20000, 320, 240, 0},
    {"image columns 32768", 2, 16379, 15001, 0},
    {"grid columns beyond 16 bits", 65536, 1, 30000, 0},
    {"cell bytes wrap in 32 bits", 1, 32767, 16385, 0},
    {"cells reach past the 32-bit offsets", 18, 1000, 30000, 0},
};

TEST(ImportRefusals, UnsoundTrailersAreRefusedBeforeAnythingIsAllocated) {
    for (const Refusal& c : refusals) {
        Reader r;
        r.makeTrailerOnly(strip::trailer(c.frames, c.width, c.height, c.lead));
        EXPECT_EQ(r.start(), ErrCannotRead) << c.what;
        const HostParams& p = r.h.params();
        EXPECT_TRUE(r.h.log.allocations.empty()) << c.what;
        EXPECT_EQ(p.pixelData, nullptr) << c.what;
        EXPECT_EQ(p.imageCols, 0) << c.what << ": nothing described";
        EXPECT_EQ(p.imageRows, 0) << c.what;
        EXPECT_EQ(p.colorMode, 0) << c.what;
        // Nothing is delivered afterwards either, even by a host that goes on.
        EXPECT_EQ(r.next(), ErrBadParameters) << c.what;
        EXPECT_TRUE(r.h.log.progress.empty()) << c.what;
        EXPECT_EQ(HostkitCallCount(HostkitCallSupport), 2) << c.what << ": only the trailer's two seeks";
        EXPECT_EQ(r.finish(), 0);
        EXPECT_EQ(r.h.log.frees, 0);
    }
}

TEST(ImportRefusals, BoundariesThatStillOpen) {
    const Refusal fine[] = {
        {"cell height 30000", 2, 3, 29000, 1000},
        {"cell height from leading rows alone", 3, 3, 0, 5},
        {"image columns 32766", 2, 16378, 15001, 0},
        {"cell bytes just below 2^31", 1, 32767, 16384, 0},
        {"17 cells of 120 MB", 17, 1000, 30000, 0},
    };
    for (const Refusal& c : fine) {
        Reader r;
        r.makeTrailerOnly(strip::trailer(c.frames, c.width, c.height, c.lead));
        r.h.faults.maxBufferBytes = 1 << 20;  // the host need not lend the big ones: describing is enough
        const int16_t result = r.start();
        EXPECT_TRUE(result == 0 || result == -108) << c.what << ": " << result;
        const strip::Grid g = strip::expectedGrid(strip::trailer(c.frames, c.width, c.height, c.lead));
        EXPECT_EQ(r.h.params().imageCols, g.imageCols) << c.what;
        EXPECT_EQ(r.h.params().imageRows, g.imageRows) << c.what;
        ASSERT_EQ(r.h.log.allocations.size(), 1u) << c.what;
        r.finish();
    }
}

// The narrow strip of the save's worked example opens in full: each gap piece
// (40 rows x 10 columns x 4 bytes) needs more room than a cell (40 x 4 x 4).
TEST(ImportRefusals, NarrowFramesInSeveralColumnsOpenWithALargerBuffer) {
    Reader r;
    strip::Trailer t = strip::trailer(751, 4, 40);
    r.make(t);
    host::Document doc;
    ASSERT_EQ(r.h.open(r.path, doc), 0);
    EXPECT_EQ(r.h.log.allocations, std::vector<int32_t>({1600}));
    EXPECT_TRUE(doc.pixels == strip::expectedImage(t));
    EXPECT_TRUE(r.h.guardsIntact());
}

// ------------------------------------------------------------ out of order

struct OutOfOrder {
    Reader r;
    size_t progress = 0;
    int32_t supportCalls = 0;
    int aborts = 0;
    size_t callbacks = 0;
    void mark() {
        progress = r.h.log.progress.size();
        supportCalls = HostkitCallCount(HostkitCallSupport);
        aborts = r.h.log.aborts;
        callbacks = r.h.log.callbacks.size();
    }
    void expectRefused(const std::string& what) {
        const Snapshot before = r.snap();
        EXPECT_EQ(r.next(), ErrBadParameters) << what;
        expectSame(before, r.snap(), what);
        EXPECT_EQ(r.h.log.progress.size(), progress) << what;
        EXPECT_EQ(HostkitCallCount(HostkitCallSupport), supportCalls) << what << ": no file access";
        EXPECT_EQ(r.h.log.aborts, aborts) << what << ": no host call at all";
        EXPECT_EQ(r.h.log.callbacks.size(), callbacks) << what;
    }
};

TEST(ImportOutOfOrder, ContinueAsTheFirstCallOfAnOperation) {
    OutOfOrder o;
    o.r.make(strip::trailer(3, 4, 4));
    o.r.h.beginOperation();
    o.r.h.openFile(o.r.path, false);
    uint8_t junk[64];
    std::memset(junk, 0x3C, sizeof junk);
    o.r.h.params().pixelData = junk;  // a host that leaves something there
    EXPECT_EQ(o.r.next(), ErrBadParameters);
    EXPECT_EQ(HostkitCallCount(HostkitCallSupport), 0);
    EXPECT_EQ(o.r.h.log.aborts, 0);
    EXPECT_TRUE(o.r.h.log.progress.empty());
    EXPECT_EQ(std::vector<uint8_t>(junk, junk + 64), std::vector<uint8_t>(64, 0x3C)) << "nothing written";
    EXPECT_EQ(o.r.h.state()->readPhase, 0);
    EXPECT_EQ(o.r.h.state()->rowsLeft, 0);
}

TEST(ImportOutOfOrder, ContinueAfterPrepareOnly) {
    OutOfOrder o;
    o.r.make(strip::trailer(3, 4, 4));
    o.r.h.beginOperation();
    o.r.h.openFile(o.r.path, false);
    ASSERT_EQ(o.r.h.call(host::SelReadPrepare), 0);
    o.mark();
    o.expectRefused("after prepare");
}

TEST(ImportOutOfOrder, ContinueAfterAFailedStart) {
    struct Case {
        const char* what;
        void (*setUp)(host::Faults&);
        bool badMagic;
    };
    const Case cases[] = {
        {"wrong magic", [](host::Faults&) {}, true},
        {"refused allocation", [](host::Faults& f) { f.refuseAllocation = 1; }, false},
        {"refused allocation with an id",
         [](host::Faults& f) {
             f.refuseAllocation = 1;
             f.idOnRefusal = true;
         },
         false},
        {"allocation without an id", [](host::Faults& f) { f.noIdOnSuccess = true; }, false},
        {"no handle for the record", [](host::Faults& f) { f.refuseNewHandle = 2; }, false},
    };
    for (const Case& c : cases) {
        OutOfOrder o;
        strip::Trailer t = strip::trailer(3, 4, 4);
        if (c.badMagic) t.magic = 0x6B707154u;
        o.r.make(t);
        c.setUp(o.r.h.faults);
        o.r.start();
        o.mark();
        o.expectRefused(c.what);
        o.r.finish();
        EXPECT_EQ(o.r.h.buffersHeld(), 0) << c.what;
    }
}

TEST(ImportOutOfOrder, FailedStartAfterACompletedOpenOnTheSameSlot) {
    OutOfOrder o;
    o.r.make(strip::trailer(3, 4, 4), "good.rpk");
    ASSERT_EQ(o.r.start(), 0);
    while (o.r.h.params().pixelData) ASSERT_EQ(o.r.next(), 0);
    ASSERT_EQ(o.r.finish(), 0);
    ASSERT_EQ(o.r.h.state()->readPhase, 2);
    // The same data slot, now a file that is no strip.
    strip::Trailer bad = strip::trailer(3, 4, 4);
    bad.magic = 0;
    const std::string badPath = o.r.tmp.path("bad.rpk");
    strip::writeStrip(badPath, bad);
    o.r.h.closeFile();
    o.r.h.openFile(badPath, false);
    EXPECT_EQ(o.r.h.call(host::SelReadStart), ErrCannotRead);
    o.mark();
    o.expectRefused("failed start after a completed open");
}

TEST(ImportOutOfOrder, ContinueAfterFinishInTheMiddleOfAnOpen) {
    OutOfOrder o;
    o.r.make(strip::trailer(5, 5, 7500));
    ASSERT_EQ(o.r.start(), 0);
    ASSERT_EQ(o.r.next(), 0);
    ASSERT_EQ(o.r.finish(), 0);
    o.mark();
    o.expectRefused("after finish");
}

TEST(ImportOutOfOrder, ContinueWhenTheHostChangedTheRecordOrTheState) {
    struct Case {
        const char* what;
        void (*spoil)(host::Host&);
    };
    const Case cases[] = {
        {"record gone", [](host::Host& h) { h.params().documentInfo = nullptr; }},
        {"frame count changed",
         [](host::Host& h) { static_cast<int32_t*>(*h.params().documentInfo)[1] = 500; }},
        {"grid rows changed", [](host::Host& h) { static_cast<int16_t*>(*h.params().documentInfo)[11] = 1; }},
        {"pixelData cleared", [](host::Host& h) { h.params().pixelData = nullptr; }},
        {"cell area moved", [](host::Host& h) { h.state()->cellArea.left += 1; }},
        {"rows left out of range", [](host::Host& h) { h.state()->rowsLeft = 9; }},
        {"cols left out of range", [](host::Host& h) { h.state()->colsLeft = 3; }},
        {"buffer size changed", [](host::Host& h) { h.state()->bufferBytes *= 2; }},
        {"unknown phase", [](host::Host& h) { h.state()->readPhase = 7; }},
    };
    for (const Case& c : cases) {
        OutOfOrder o;
        o.r.make(strip::trailer(5, 5, 7500));
        ASSERT_EQ(o.r.start(), 0);
        ASSERT_EQ(o.r.next(), 0);
        c.spoil(o.r.h);
        o.mark();
        o.expectRefused(c.what);
        o.r.finish();
    }
}

}  // namespace
