// ReadPrepare, ReadStart and ReadFinish, through the host.
#include <gtest/gtest.h>

#include "import_support.h"
#include "shell/result_codes.h"

using namespace importtest;

namespace {

struct StartCase {
    int32_t frames;
    int16_t width, height, lead;
    int16_t imageCols, imageRows;
    int16_t rows, cols, colPitch, rowPitch;
    int32_t rowStride, bufferBytes, allocation;
};

// Worked grids, leading rows and a strip narrower than its gaps, described
// from a file that holds nothing but its trailer.
const StartCase starts[] = {
    {300, 320, 240, 0, 980, 24000, 100, 3, 330, 240, 1280, 307200, 307200},
    {500, 160, 120, 8, 500, 21376, 167, 3, 170, 128, 640, 81920, 81920},
    {100, 320, 240, 0, 320, 24000, 100, 1, 330, 240, 1280, 307200, 307200},
    {125, 320, 240, 0, 320, 30000, 125, 1, 330, 240, 1280, 307200, 307200},
    {126, 320, 240, 0, 650, 15120, 63, 2, 330, 240, 1280, 307200, 307200},
    {251, 320, 240, 0, 980, 20160, 84, 3, 330, 240, 1280, 307200, 307200},
    {1001, 320, 240, 0, 2960, 26880, 112, 9, 330, 240, 1280, 307200, 307200},
    {5, 100, 29000, 1000, 540, 30000, 1, 5, 110, 30000, 400, 12000000, 12000000},
    {3, 100, 12000, 0, 210, 24000, 2, 2, 110, 12000, 400, 4800000, 4800000},
    {1, 320, 240, 0, 320, 240, 1, 1, 330, 240, 1280, 307200, 307200},
    {751, 4, 40, 0, 18, 15040, 376, 2, 14, 40, 16, 640, 1600},
};

TEST(ImportReadStart, DescribesTheGridImageAndSetsTheReadState) {
    for (const StartCase& c : starts) {
        Reader r;
        strip::Trailer t = strip::trailer(c.frames, c.width, c.height, c.lead);
        r.makeTrailerOnly(t);
        ASSERT_EQ(r.start(), 0) << c.frames;
        const HostParams& p = r.h.params();
        const ModuleState* s = r.h.state();
        const std::string what = std::to_string(c.frames) + " x " + std::to_string(c.height);
        EXPECT_EQ(p.colorMode, 3) << what;
        EXPECT_EQ(p.bitDepth, 8);
        EXPECT_EQ(p.planeCount, 4);
        EXPECT_EQ(p.imageCols, c.imageCols) << what;
        EXPECT_EQ(p.imageRows, c.imageRows) << what;
        EXPECT_EQ(p.resolutionH, 0x00480000);
        EXPECT_EQ(p.resolutionV, 0x00480000);
        EXPECT_EQ(p.firstPlane, 0);
        EXPECT_EQ(p.lastPlane, 3);
        EXPECT_EQ(p.pixelStride, 4);
        EXPECT_EQ(p.planeStride, 1);
        EXPECT_EQ(p.rowStride, c.rowStride) << what;
        EXPECT_EQ(p.area, rect(0, 0, c.rowPitch, c.width)) << what;
        EXPECT_EQ(s->cellArea, p.area);
        EXPECT_EQ(s->bufferBytes, c.bufferBytes) << what;
        EXPECT_EQ(s->rowsLeft, c.rows) << what;
        EXPECT_EQ(s->colsLeft, c.cols) << what;
        EXPECT_EQ(s->readPhase, 0);
        EXPECT_EQ(s->colPitch, c.colPitch) << what;
        EXPECT_EQ(s->rowPitch, c.rowPitch) << what;
        ASSERT_EQ(r.h.log.allocations.size(), 1u);
        EXPECT_EQ(r.h.log.allocations[0], c.allocation) << what;
        EXPECT_NE(s->bufferId, 0);
        EXPECT_NE(p.pixelData, nullptr);
        EXPECT_EQ(r.h.log.locks, 1);
        EXPECT_EQ(r.record(), vec(strip::layoutRecord(t, c.rows, c.cols))) << what;
        EXPECT_EQ(r.finish(), 0);
        EXPECT_EQ(r.h.buffersHeld(), 0);
    }
}

TEST(ImportReadStart, DescribeStopsAfterStartAndKeepsOpaqueFields) {
    Reader r;
    strip::Trailer t = strip::trailer(300, 320, 240);
    t.formatWord = 0xDEADBEEF;
    t.opaqueShort = 0x8001;
    t.tailBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFF};
    r.makeTrailerOnly(t);
    host::Document doc;
    EXPECT_EQ(r.h.describe(r.path, doc), 0);
    EXPECT_EQ(doc.cols, 980);
    EXPECT_EQ(doc.rows, 24000);
    ASSERT_TRUE(doc.documentInfo.has_value());
    EXPECT_EQ(vec(*doc.documentInfo), vec(strip::layoutRecord(t, 100, 3)));
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

TEST(ImportReadStart, PrepareClearsMemoryRequestAndPixelData) {
    Reader r;
    r.h.beginOperation();
    r.h.params().memoryRequest = 12345;
    int dummy;
    r.h.params().pixelData = &dummy;
    EXPECT_EQ(r.h.call(host::SelReadPrepare), 0);
    EXPECT_EQ(r.h.params().memoryRequest, 0);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
}

TEST(ImportReadStart, ExistingDocumentInfoIsReusedWithoutNewHandle) {
    Reader r;
    strip::Trailer t = strip::trailer(126, 32, 240);
    r.makeTrailerOnly(t);
    r.h.beginOperation();
    r.h.openFile(r.path, false);
    Handle given = r.h.newHandle(36);
    std::memset(*given, 0x99, 36);
    r.h.params().documentInfo = given;
    r.h.call(host::SelReadPrepare);
    ASSERT_EQ(r.h.call(host::SelReadStart), 0);
    EXPECT_EQ(r.h.params().documentInfo, given);
    // Only the state's handle came from newHandle.
    EXPECT_EQ(r.h.log.newHandles, std::vector<int32_t>({40}));
    EXPECT_EQ(r.record(), vec(strip::layoutRecord(t, 63, 2)));
    r.finish();
}

TEST(ImportReadStart, NewRecordIsClearedAndAskedAtThirtySixBytes) {
    Reader r;
    r.makeTrailerOnly(strip::trailer(1, 1, 1));
    ASSERT_EQ(r.start(), 0);
    EXPECT_EQ(r.h.log.newHandles, std::vector<int32_t>({40, 36}));
    r.finish();
}

TEST(ImportReadStart, NoHandleForTheRecordIsNoMemoryAndTheFileIsUntouched) {
    Reader r;
    r.makeTrailerOnly(strip::trailer(1, 1, 1));
    r.h.faults.refuseNewHandle = 2;  // the state's handle is the first
    EXPECT_EQ(r.start(), ErrNoMemory);
    EXPECT_EQ(r.h.params().documentInfo, nullptr);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(HostkitCallCount(HostkitCallSupport), 0);
    EXPECT_TRUE(r.h.log.allocations.empty());
    EXPECT_EQ(r.h.params().imageCols, 0) << "image description untouched";
}

TEST(ImportReadStart, TrailerThatCannotBeReadIsRefusedWithoutABuffer) {
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    auto good = strip::encodeTrailer(strip::trailer(3, 2, 2));
    std::vector<uint8_t> reversed(good.begin(), good.end());
    std::swap(reversed[0], reversed[3]);
    std::swap(reversed[1], reversed[2]);
    std::vector<uint8_t> lower(good.begin(), good.end());
    lower[0] = 't';
    const Case cases[] = {
        {"empty file", {}},
        {"35 bytes", std::vector<uint8_t>(good.begin() + 1, good.end())},
        {"reversed magic", reversed},
        {"other magic", lower},
        {"zeros", std::vector<uint8_t>(100, 0)},
    };
    for (const Case& c : cases) {
        Reader r;
        r.path = r.tmp.path("bad.rpk");
        strip::writeBytes(r.path, c.bytes);
        EXPECT_EQ(r.start(), ErrCannotRead) << c.what;
        EXPECT_EQ(r.h.params().pixelData, nullptr) << c.what;
        EXPECT_TRUE(r.h.log.allocations.empty()) << c.what;
        EXPECT_EQ(r.h.params().imageRows, 0) << c.what;
        EXPECT_EQ(r.finish(), 0);
        EXPECT_EQ(r.h.log.frees, 0);
    }
}

TEST(ImportReadStart, FailedSeekBackToTheStartPassesTheLibrarysCode) {
    Reader r;
    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    r.h.faults.supportFileCall = 2;
    r.h.faults.supportFileFault = HostkitFaultFail;
    r.h.faults.fileError = -1111;
    EXPECT_EQ(r.start(), -1111);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_TRUE(r.h.log.allocations.empty());
}

TEST(ImportReadStart, ThirtySixByteFilePassesStartWhateverFrameCountSays) {
    Reader r;
    r.makeTrailerOnly(strip::trailer(1001, 320, 240));
    EXPECT_EQ(r.start(), 0);
    EXPECT_EQ(r.h.params().imageCols, 2960);
    r.finish();
}

TEST(ImportReadStart, RefusedAllocationKeepsItsCodeAndTheDescription) {
    Reader r;
    r.makeTrailerOnly(strip::trailer(300, 320, 240));
    r.h.faults.refuseAllocation = 1;
    r.h.faults.allocationError = -2222;
    EXPECT_EQ(r.start(), -2222);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.params().imageCols, 980);
    EXPECT_EQ(r.h.state()->bufferBytes, 307200);
    EXPECT_EQ(r.h.log.locks, 0);
    EXPECT_EQ(r.finish(), 0);
    EXPECT_EQ(r.h.log.frees, 0);
}

TEST(ImportReadStart, RefusalWithAnIdIsLockedAndFreedByFinish) {
    Reader r;
    r.makeTrailerOnly(strip::trailer(300, 320, 240));
    r.h.faults.refuseAllocation = 1;
    r.h.faults.idOnRefusal = true;
    r.h.faults.allocationError = -2222;
    EXPECT_EQ(r.start(), -2222);
    EXPECT_NE(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.log.locks, 1);
    EXPECT_EQ(r.finish(), 0);
    EXPECT_EQ(r.h.log.frees, 1);
    EXPECT_EQ(r.h.buffersHeld(), 0);
    EXPECT_EQ(r.h.state()->bufferId, 0);
}

TEST(ImportReadStart, GrantWithoutAnIdIsNoMemoryNotAnEmptySuccess) {
    Reader r;
    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    r.h.faults.noIdOnSuccess = true;
    EXPECT_EQ(r.start(), ErrNoMemory);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.log.locks, 0);
}

TEST(ImportReadFinish, TwiceOrOnAFreshStateFreesNothing) {
    Reader r;
    r.h.beginOperation();
    int dummy;
    r.h.params().pixelData = &dummy;
    EXPECT_EQ(r.h.call(host::SelReadFinish), 0);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.log.frees, 0);

    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    ASSERT_EQ(r.start(), 0);
    EXPECT_EQ(r.finish(), 0);
    EXPECT_EQ(r.finish(), 0);
    EXPECT_EQ(r.h.log.frees, 1);
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

TEST(ImportReadStart, SecondStartGivesBackTheFirstBuffer) {
    Reader r;
    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    ASSERT_EQ(r.start(), 0);
    ASSERT_EQ(r.h.call(host::SelReadStart), 0);
    EXPECT_EQ(r.h.buffersHeld(), 1);
    r.finish();
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

}  // namespace
