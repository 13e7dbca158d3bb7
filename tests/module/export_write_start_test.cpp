// The band buffer: a whole cell first, then halves down to the 16-row floor,
// and every buffer the host lent coming back.
#include <gtest/gtest.h>

#include <vector>

#include "export_save.h"
#include "shell/result_codes.h"

namespace {

using saving::callThrough;
using saving::prepareSave;
using saving::Rect;

struct Started {
    int16_t result;
    ModuleState state;
    HostParams params;
};

Started startWrite(host::Host& h, const strip::Trailer& t, const std::string& path) {
    prepareSave(h, saving::openedDocument(t, false), path);
    const int16_t result = callThrough(h, host::SelSaveCheckPrepare, host::SelWriteStart);
    return Started{result, *h.state(), h.params()};
}

TEST(WriteStart, BandBufferHalvesAfterEachRefusalDownToTheFloor) {
    struct Case {
        strip::Trailer t;
        int32_t maxBufferBytes;
        std::vector<int32_t> asked;
        int16_t result;
        int16_t bandRows;
    };
    const Case cases[] = {
        {strip::trailer(1, 8, 5, 1), saving::NoLimit, {512}, 0, 6},  // a cell under 16 rows gets 16
        {strip::trailer(1, 320, 240), saving::NoLimit, {307200}, 0, 240},
        {strip::trailer(2, 4, 40), 256, {640, 320, 256}, 0, 16},
        {strip::trailer(2, 4, 40), 255, {640, 320, 256}, -99, 16},  // the host's own code of the last try
        {strip::trailer(1, 10, 17), 640, {680, 640}, 0, 16},
        {strip::trailer(1, 1, 240), 500, {960, 480}, 0, 120},
        {strip::trailer(1, 1, 240), 64, {960, 480, 240, 120, 64}, 0, 16},
        {strip::trailer(1, 1, 240), 63, {960, 480, 240, 120, 64}, -99, 16},
        {strip::trailer(1, 1, 100), 99, {400, 200, 100, 64}, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.t.frameWidth << " x " << c.t.frameHeight << " + " << c.t.leadingRows
                                          << ", host limit " << c.maxBufferBytes);
        host::Host h(testModule());
        h.faults.maxBufferBytes = c.maxBufferBytes;
        h.faults.allocationError = -99;
        strip::TempFiles tmp;
        const Started s = startWrite(h, c.t, tmp.path("out.rpk"));
        const int16_t width = c.t.frameWidth;
        const int16_t cell = static_cast<int16_t>(strip::cellHeight(c.t));
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(h.log.allocations, c.asked);
        EXPECT_EQ(s.state.bufferBytes, c.asked.back());
        EXPECT_EQ(s.state.bandRows, c.bandRows);
        EXPECT_EQ(s.state.writeFrame, 0);
        EXPECT_EQ(saving::rectOf(s.params.area), (Rect{0, 0, c.bandRows, width}));
        EXPECT_EQ(saving::rectOf(s.state.cellArea), (Rect{0, 0, cell, width}));
        EXPECT_EQ(s.params.pixelData != nullptr, c.result == 0);
        EXPECT_EQ(s.params.rowStride, width * 4);
        EXPECT_EQ(s.params.pixelStride, 4);
        EXPECT_EQ(s.params.planeStride, 1);
        EXPECT_EQ(s.params.firstPlane, 0);
        EXPECT_EQ(s.params.lastPlane, 3);
        h.call(host::SelWriteFinish);
        EXPECT_EQ(h.buffersHeld(), 0);
    }
}

// A host that writes an id even when it refuses lends a buffer each time: every
// one comes back, and after a final refusal the last one is still locked for
// WriteFinish to free.
TEST(WriteStart, RefusalsThatLeftAnIdGiveTheirBufferBack) {
    struct Case { int32_t maxBufferBytes; int16_t result; int heldAfterStart; };
    for (Case c : {Case{256, 0, 1}, Case{100, -108, 1}}) {
        SCOPED_TRACE(c.maxBufferBytes);
        host::Host h(testModule());
        h.faults.maxBufferBytes = c.maxBufferBytes;
        h.faults.idOnRefusal = true;
        strip::TempFiles tmp;
        const Started s = startWrite(h, strip::trailer(2, 4, 40), tmp.path("out.rpk"));
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(h.log.allocations, (std::vector<int32_t>{640, 320, 256}));
        EXPECT_EQ(h.buffersHeld(), c.heldAfterStart);
        EXPECT_NE(s.params.pixelData, nullptr);
        EXPECT_EQ(h.log.frees, 2);
        EXPECT_EQ(h.call(host::SelWriteFinish), 0);
        EXPECT_EQ(h.buffersHeld(), 0);
        EXPECT_EQ(h.params().pixelData, nullptr);
        EXPECT_EQ(h.call(host::SelWriteFinish), 0);  // nothing held: nothing freed twice
        EXPECT_EQ(h.log.frees, 3);
    }
}

// Success without a buffer would end the save at once with an empty file.
TEST(WriteStart, AGrantWithoutABufferIsNoSuccess) {
    const strip::Trailer t = strip::trailer(2, 4, 40);
    host::Host h(testModule());
    h.faults.noIdOnSuccess = true;
    strip::TempFiles tmp;
    const std::string path = tmp.path("out.rpk");
    EXPECT_EQ(h.save(saving::openedDocument(t), path), ErrNoMemory);
    EXPECT_EQ(h.log.calls.back().selector, host::SelWriteFinish);
    EXPECT_TRUE(strip::readFile(path).empty());
}

}  // namespace
