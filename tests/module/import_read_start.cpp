// ReadPrepare, ReadStart and ReadFinish, through the host.
#include <gtest/gtest.h>

#include <cstring>

#include "host_steps.h"
#include "strip_cases.h"
#include "shell/result_codes.h"

using namespace steps;

namespace {

// Each worked grid described from a file that holds nothing but its trailer.
class ReadStart : public ::testing::TestWithParam<strip::WorkedGrid> {};

TEST_P(ReadStart, DescribesTheGridImageAndSetsTheReadState) {
    const strip::WorkedGrid& c = GetParam();
    Session r;
    const strip::Trailer t = c.trailer();
    r.makeTrailerOnly(t);
    ASSERT_EQ(r.startOpen(), 0);
    const HostParams& p = r.h.params();
    const ModuleState* s = r.h.state();
    const int16_t cellHeight = static_cast<int16_t>(strip::cellHeight(t));
    EXPECT_EQ(p.colorMode, 3);
    EXPECT_EQ(p.bitDepth, 8);
    EXPECT_EQ(p.planeCount, 4);
    EXPECT_EQ(p.imageCols, c.imageCols);
    EXPECT_EQ(p.imageRows, c.imageRows);
    EXPECT_EQ(p.resolutionH, 0x00480000);
    EXPECT_EQ(p.resolutionV, 0x00480000);
    EXPECT_EQ(p.firstPlane, 0);
    EXPECT_EQ(p.lastPlane, 3);
    EXPECT_EQ(p.pixelStride, 4);
    EXPECT_EQ(p.planeStride, 1);
    EXPECT_EQ(p.rowStride, c.width * 4);
    EXPECT_EQ(p.area, rect(0, 0, cellHeight, c.width));
    EXPECT_EQ(s->cellArea, p.area);
    EXPECT_EQ(s->bufferBytes, c.cellBytes);
    EXPECT_EQ(s->rowsLeft, c.gridRows);
    EXPECT_EQ(s->colsLeft, c.gridColumns);
    EXPECT_EQ(s->readPhase, 0);
    EXPECT_EQ(s->colPitch, c.colPitch);
    EXPECT_EQ(s->rowPitch, cellHeight);
    EXPECT_EQ(r.h.log.allocations, std::vector<int32_t>{c.readBufferBytes});
    EXPECT_NE(s->bufferId, 0);
    EXPECT_NE(p.pixelData, nullptr);
    EXPECT_EQ(r.h.log.locks, 1);
    EXPECT_EQ(r.record(), vec(strip::layoutRecord(t, c.gridRows, c.gridColumns)));
    EXPECT_EQ(r.call(host::SelReadFinish), 0);
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

INSTANTIATE_TEST_SUITE_P(WorkedGrids, ReadStart, ::testing::ValuesIn(strip::workedGrids()), strip::CaseName());

TEST(ImportReadStart, DescribeStopsAfterStartAndKeepsOpaqueFields) {
    Session r;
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
    Session r;
    r.h.beginOperation();
    r.h.params().memoryRequest = 12345;
    int dummy;
    r.h.params().pixelData = &dummy;
    EXPECT_EQ(r.h.call(host::SelReadPrepare), 0);
    EXPECT_EQ(r.h.params().memoryRequest, 0);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
}

TEST(ImportReadStart, ExistingDocumentInfoIsReusedWithoutNewHandle) {
    Session r;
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
    EXPECT_EQ(r.h.log.newHandles, std::vector<int32_t>({StateBytes}));
    EXPECT_EQ(r.record(), vec(strip::layoutRecord(t, 63, 2)));
    r.call(host::SelReadFinish);
}

// A handle whose master pointer the host emptied holds no record to read into.
TEST(ImportReadStart, EmptiedRecordHandleIsRefusedBeforeTheFileIsRead) {
    Session r;
    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    r.h.beginOperation();
    r.h.openFile(r.path, false);
    Handle given = r.h.newHandle(36);
    *given = nullptr;
    r.h.params().documentInfo = given;
    EXPECT_EQ(r.callThrough(host::SelReadPrepare, host::SelReadStart), ErrBadParameters);
    EXPECT_EQ(r.h.params().documentInfo, given);
    EXPECT_EQ(HostkitCallCount(HostkitCallSupport), 0);
    EXPECT_TRUE(r.h.log.allocations.empty());
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.call(host::SelReadContinue), ErrBadParameters);
}

TEST(ImportReadStart, NewRecordIsClearedAndAskedAtThirtySixBytes) {
    Session r;
    r.makeTrailerOnly(strip::trailer(1, 1, 1));
    ASSERT_EQ(r.startOpen(), 0);
    EXPECT_EQ(r.h.log.newHandles, std::vector<int32_t>({StateBytes, 36}));
    r.call(host::SelReadFinish);
}

TEST(ImportReadStart, NoHandleForTheRecordIsNoMemoryAndTheFileIsUntouched) {
    Session r;
    r.makeTrailerOnly(strip::trailer(1, 1, 1));
    r.h.faults.refuseNewHandle = 2;  // the state's handle is the first
    EXPECT_EQ(r.startOpen(), ErrNoMemory);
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
        Session r;
        r.path = r.tmp.path("bad.rpk");
        strip::writeBytes(r.path, c.bytes);
        EXPECT_EQ(r.startOpen(), ErrCannotRead) << c.what;
        EXPECT_EQ(r.h.params().pixelData, nullptr) << c.what;
        EXPECT_TRUE(r.h.log.allocations.empty()) << c.what;
        EXPECT_EQ(r.h.params().imageRows, 0) << c.what;
        EXPECT_EQ(r.call(host::SelReadFinish), 0);
        EXPECT_EQ(r.h.log.frees, 0);
    }
}

TEST(ImportReadStart, FailedSeekBackToTheStartPassesTheLibrarysCode) {
    Session r;
    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    r.h.faults.supportFileCall = 2;
    r.h.faults.supportFileFault = HostkitFaultFail;
    r.h.faults.fileError = -1111;
    EXPECT_EQ(r.startOpen(), -1111);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_TRUE(r.h.log.allocations.empty());
}

TEST(ImportReadStart, ThirtySixByteFilePassesStartWhateverFrameCountSays) {
    Session r;
    r.makeTrailerOnly(strip::trailer(1001, 320, 240));
    EXPECT_EQ(r.startOpen(), 0);
    EXPECT_EQ(r.h.params().imageCols, 2960);
    r.call(host::SelReadFinish);
}

TEST(ImportReadStart, RefusedAllocationKeepsItsCodeAndTheDescription) {
    Session r;
    r.makeTrailerOnly(strip::trailer(300, 320, 240));
    r.h.faults.refuseAllocation = 1;
    r.h.faults.allocationError = -2222;
    EXPECT_EQ(r.startOpen(), -2222);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.params().imageCols, 980);
    EXPECT_EQ(r.h.state()->bufferBytes, 307200);
    EXPECT_EQ(r.h.log.locks, 0);
    EXPECT_EQ(r.call(host::SelReadFinish), 0);
    EXPECT_EQ(r.h.log.frees, 0);
}

TEST(ImportReadStart, RefusalWithAnIdIsLockedAndFreedByFinish) {
    Session r;
    r.makeTrailerOnly(strip::trailer(300, 320, 240));
    r.h.faults.refuseAllocation = 1;
    r.h.faults.idOnRefusal = true;
    r.h.faults.allocationError = -2222;
    EXPECT_EQ(r.startOpen(), -2222);
    EXPECT_NE(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.log.locks, 1);
    EXPECT_EQ(r.call(host::SelReadFinish), 0);
    EXPECT_EQ(r.h.log.frees, 1);
    EXPECT_EQ(r.h.buffersHeld(), 0);
    EXPECT_EQ(r.h.state()->bufferId, 0);
}

TEST(ImportReadStart, GrantWithoutAnIdIsNoMemoryNotAnEmptySuccess) {
    Session r;
    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    r.h.faults.noIdOnSuccess = true;
    EXPECT_EQ(r.startOpen(), ErrNoMemory);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.log.locks, 0);
}

TEST(ImportReadFinish, TwiceOrOnAFreshStateFreesNothing) {
    Session r;
    r.h.beginOperation();
    int dummy;
    r.h.params().pixelData = &dummy;
    EXPECT_EQ(r.h.call(host::SelReadFinish), 0);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.log.frees, 0);

    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    ASSERT_EQ(r.startOpen(), 0);
    EXPECT_EQ(r.call(host::SelReadFinish), 0);
    EXPECT_EQ(r.call(host::SelReadFinish), 0);
    EXPECT_EQ(r.h.log.frees, 1);
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

TEST(ImportReadStart, SecondStartGivesBackTheFirstBuffer) {
    Session r;
    r.makeTrailerOnly(strip::trailer(3, 2, 2));
    ASSERT_EQ(r.startOpen(), 0);
    ASSERT_EQ(r.h.call(host::SelReadStart), 0);
    EXPECT_EQ(r.h.buffersHeld(), 1);
    r.call(host::SelReadFinish);
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

}  // namespace
