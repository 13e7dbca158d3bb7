// The band buffer: a whole cell first, then halves down to the 16-row floor,
// and every buffer the host lent coming back.
#include <gtest/gtest.h>

#include <vector>

#include "export_save.h"
#include "reelpack/host_interface.h"
#include "strip_cases.h"

namespace {

using saving::Rect;
using steps::Session;

struct Started {
    int16_t result;
    ModuleState state;
    HostParams params;
};

Started startWrite(Session& s, const strip::Trailer& t) {
    const int16_t result = s.startSave(saving::openedDocument(t, false));
    return Started{result, *steps::stateOf(s.h), s.h.params()};
}

struct BandCase {
    const char* name;
    strip::Trailer t;
    int32_t maxBufferBytes;
    std::vector<int32_t> asked;
    int16_t result;
    int16_t bandRows;
};

class BandBuffer : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandBuffer, HalvesAfterEachRefusalDownToTheFloor) {
    const BandCase& c = GetParam();
    Session s;
    s.h.faults.maxBufferBytes = c.maxBufferBytes;
    s.h.faults.allocationError = -99;
    const Started started = startWrite(s, c.t);
    const int16_t width = c.t.frameWidth;
    const int16_t cell = static_cast<int16_t>(strip::cellHeight(c.t));
    EXPECT_EQ(started.result, c.result);
    EXPECT_EQ(s.h.log.allocations, c.asked);
    EXPECT_EQ(started.state.bufferBytes, c.asked.back());
    EXPECT_EQ(started.state.bandRows, c.bandRows);
    // A save is under way only once the start has succeeded.
    EXPECT_EQ(started.state.writeFrame, c.result == 0 ? 0 : -1);
    EXPECT_EQ(saving::rectOf(started.params.area), (Rect{0, 0, c.bandRows, width}));
    EXPECT_EQ(saving::rectOf(started.state.cellArea), (Rect{0, 0, cell, width}));
    EXPECT_EQ(started.params.pixelData != nullptr, c.result == 0);
    EXPECT_EQ(started.params.rowStride, width * 4);
    EXPECT_EQ(started.params.pixelStride, 4);
    EXPECT_EQ(started.params.planeStride, 1);
    EXPECT_EQ(started.params.firstPlane, 0);
    EXPECT_EQ(started.params.lastPlane, 3);
    s.call(SelWriteFinish);
    EXPECT_EQ(s.h.buffersHeld(), 0);
}

const BandCase bandCases[] = {
    {"CellUnder16RowsGets16", strip::trailer(1, 8, 5, 1), saving::NoLimit, {512}, 0, 6},
    {"WholeCell", strip::trailer(1, 320, 240), saving::NoLimit, {307200}, 0, 240},
    {"FloorGranted", strip::trailer(2, 4, 40), 256, {640, 320, 256}, 0, 16},
    {"FloorRefusedGivesTheLastCode", strip::trailer(2, 4, 40), 255, {640, 320, 256}, -99, 16},
    {"SeventeenRows", strip::trailer(1, 10, 17), 640, {680, 640}, 0, 16},
    {"HalfGranted", strip::trailer(1, 1, 240), 500, {960, 480}, 0, 120},
    {"EveryHalf", strip::trailer(1, 1, 240), 64, {960, 480, 240, 120, 64}, 0, 16},
    {"EveryHalfRefused", strip::trailer(1, 1, 240), 63, {960, 480, 240, 120, 64}, -99, 16},
    {"HalvesCutToTheFloor", strip::trailer(1, 1, 100), 99, {400, 200, 100, 64}, 0, 16},
};

INSTANTIATE_TEST_SUITE_P(Heights, BandBuffer, ::testing::ValuesIn(bandCases), strip::CaseName());

// A host that writes an id even when it refuses lends a buffer each time: every
// one comes back, and after a final refusal the last one is still locked for
// WriteFinish to free.
TEST(WriteStart, RefusalsThatLeftAnIdGiveTheirBufferBack) {
    struct Case { int32_t maxBufferBytes; int16_t result; int heldAfterStart; };
    for (Case c : {Case{256, 0, 1}, Case{100, -108, 1}}) {
        SCOPED_TRACE(c.maxBufferBytes);
        Session session;
        host::TestHost& h = session.h;
        h.faults.maxBufferBytes = c.maxBufferBytes;
        h.faults.idOnRefusal = true;
        const Started s = startWrite(session, strip::trailer(2, 4, 40));
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(h.log.allocations, (std::vector<int32_t>{640, 320, 256}));
        EXPECT_EQ(h.buffersHeld(), c.heldAfterStart);
        EXPECT_NE(s.params.pixelData, nullptr);
        EXPECT_EQ(h.log.frees, 2);
        EXPECT_EQ(h.call(SelWriteFinish), 0);
        EXPECT_EQ(h.buffersHeld(), 0);
        EXPECT_EQ(h.params().pixelData, nullptr);
        EXPECT_EQ(h.call(SelWriteFinish), 0);  // nothing held: nothing freed twice
        EXPECT_EQ(h.log.frees, 3);
    }
}

// Success without a buffer would end the save at once with an empty file.
TEST(WriteStart, AGrantWithoutABufferIsNoSuccess) {
    const strip::Trailer t = strip::trailer(2, 4, 40);
    host::TestHost h(testModule());
    h.faults.noIdOnSuccess = true;
    strip::TempFiles tmp;
    const std::string path = tmp.path("out.rpk");
    EXPECT_EQ(h.save(saving::openedDocument(t), path), ErrNoMemory);
    EXPECT_EQ(h.log.calls.back().selector, SelWriteFinish);
    EXPECT_TRUE(strip::readFile(path).empty());
}

}  // namespace
