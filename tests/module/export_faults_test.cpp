// A save that fails part way: a refused or short write, a short trailer field,
// a cancel. Each reports its own code, never success, and moves nothing on.
#include <gtest/gtest.h>

#include <vector>

#include "export_save.h"
#include "hostkit_test_hooks.h"
#include "reelpack/host_interface.h"
#include "strip_cases.h"

namespace {

// Two frames of 4 x 40 in bands of 16 rows: six bands, then the zero run, all
// with FSWrite; then the eleven record fields with _lwrite.
const strip::Trailer Strip = strip::trailer(2, 4, 40);
constexpr int32_t BandLimit = 256;
const std::vector<int64_t> WriteBytes = {256, 256, 128, 256, 256, 128, 220};
const std::vector<int64_t> FieldBytes = {4, 4, 4, 2, 2, 2, 2, 2, 2, 2, 10};

int64_t sumOf(const std::vector<int64_t>& counts, size_t n) {
    int64_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += counts[i];
    return sum;
}

struct Outcome {
    int16_t result;
    std::vector<uint8_t> file;
    host::Log log;
};

Outcome saveWith(const host::Faults& faults) {
    host::TestHost h(testModule());
    h.faults = faults;
    h.faults.maxBufferBytes = BandLimit;
    strip::TempFiles tmp;
    const std::string path = tmp.path("out.rpk");
    const int16_t result = h.save(saving::openedDocument(Strip), path);
    EXPECT_EQ(h.buffersHeld(), 0);
    return Outcome{result, strip::readFile(path), h.log};
}

// The continue calls of a save, in order.
std::vector<host::CallRecord> continueCalls(const host::Log& log) {
    std::vector<host::CallRecord> calls;
    for (const host::CallRecord& call : log.calls)
        if (call.selector == SelWriteContinue) calls.push_back(call);
    return calls;
}

TEST(WriteFaults, AFailedOrShortFSWriteEndsTheSaveWithItsCode) {
    const std::vector<uint8_t> whole = saving::savedFile(Strip);
    const std::vector<saving::Rect> bands = saving::expectedBands(Strip, 16);
    const auto progress = saving::expectedProgress(Strip, 16);
    for (int32_t kind : {HostkitFaultFail, HostkitFaultShort}) {
        for (size_t n = 1; n <= WriteBytes.size(); ++n) {
            SCOPED_TRACE(::testing::Message() << (kind == HostkitFaultFail ? "failed" : "short") << " write " << n);
            host::Faults faults;
            faults.supportFileCall = static_cast<int>(n);
            faults.supportFileFault = kind;
            faults.fileError = -51;
            const Outcome o = saveWith(faults);
            EXPECT_EQ(o.result, -51);
            const int64_t kept = sumOf(WriteBytes, n - 1) + (kind == HostkitFaultShort ? WriteBytes[n - 1] / 2 : 0);
            ASSERT_EQ(static_cast<int64_t>(o.file.size()), kept);
            EXPECT_TRUE(saving::sameSequence(o.file, std::vector<uint8_t>(whole.begin(), whole.begin() + kept)));
            const std::vector<host::CallRecord> calls = continueCalls(o.log);
            const bool band = n < WriteBytes.size();
            ASSERT_EQ(calls.size(), band ? n : 6u);
            // A band that failed stays named, and the progress repeats; the
            // zero run fails in the last call, which ends the save all the same.
            EXPECT_EQ(saving::rectOf(calls.back().area), band ? bands[n - 1] : (saving::Rect{0, 0, 0, 0}));
            EXPECT_EQ(calls.back().pixelData, band);
            ASSERT_FALSE(o.log.progress.empty());
            EXPECT_EQ(o.log.progress.back(), band ? (n > 1 ? progress[n - 2] : std::make_pair(0, 2)) : progress[5]);
        }
    }
}

TEST(WriteFaults, AShortRecordFieldEndsTheFileThereWithErrShortWrite) {
#ifdef _WIN32
    GTEST_SKIP() << "the kernel's _lwrite takes no faults under wine";
#else
    const std::vector<uint8_t> whole = saving::savedFile(Strip);
    for (int32_t kind : {HostkitFaultFail, HostkitFaultShort}) {
        for (size_t n = 1; n <= FieldBytes.size(); ++n) {
            SCOPED_TRACE(::testing::Message() << (kind == HostkitFaultFail ? "failed" : "short") << " field " << n);
            host::Faults faults;
            faults.kernelFileCall = static_cast<int>(n);
            faults.kernelFileFault = kind;
            const Outcome o = saveWith(faults);
            EXPECT_EQ(o.result, ErrShortWrite);
            const int64_t kept = sumOf(WriteBytes, WriteBytes.size()) + sumOf(FieldBytes, n - 1) +
                                 (kind == HostkitFaultShort ? FieldBytes[n - 1] / 2 : 0);
            ASSERT_EQ(static_cast<int64_t>(o.file.size()), kept);
            EXPECT_TRUE(saving::sameSequence(o.file, std::vector<uint8_t>(whole.begin(), whole.begin() + kept)));
            ASSERT_FALSE(o.log.progress.empty());
            EXPECT_EQ(o.log.progress.back(), std::make_pair(2, 2));
        }
    }
#endif
}

TEST(WriteFaults, ACancelWritesNothingMoreAndReportsNoProgress) {
    const std::vector<uint8_t> whole = saving::savedFile(Strip);
    const std::vector<saving::Rect> bands = saving::expectedBands(Strip, 16);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        host::Faults faults;
        faults.cancelAtAbort = n;
        const Outcome o = saveWith(faults);
        EXPECT_EQ(o.result, ErrCancelled);
        const int64_t kept = sumOf(WriteBytes, static_cast<size_t>(n - 1));
        EXPECT_TRUE(saving::sameSequence(o.file, std::vector<uint8_t>(whole.begin(), whole.begin() + kept)));
        EXPECT_EQ(o.log.progress.size(), static_cast<size_t>(n - 1));
        const std::vector<host::CallRecord> calls = continueCalls(o.log);
        ASSERT_EQ(calls.size(), static_cast<size_t>(n));
        EXPECT_EQ(saving::rectOf(calls.back().area), bands[static_cast<size_t>(n - 1)]);
    }
}

TEST(WriteFaults, AnAbortAnswerWithZeroLowByteDoesNotCancel) {
    host::Faults faults;
    faults.cancelAtAbort = 3;
    faults.abortAnswer = 256;
    const Outcome o = saveWith(faults);
    EXPECT_EQ(o.result, 0);
    EXPECT_TRUE(saving::sameSequence(o.file, saving::savedFile(Strip)));
}

// A host that calls WriteContinue again after a band failed: the band goes to
// its own offset, over whatever part of it went out, and the file ends up
// exact; or, when the file cannot be put back there, the retry is refused and
// the save never reports success.
struct Retry {
    const char* name;
    int band;          // the FSWrite that fails: band n of the six
    int32_t kind;      // HostkitFaultKind
    int32_t faulted;   // consecutive support calls faulted: 2 takes the seek back too
    int16_t result;    // of the failing call
    bool retryWorks;
};

class WriteRetry : public ::testing::TestWithParam<Retry> {};

TEST_P(WriteRetry, WritesTheBandAtItsOwnOffsetOrRefuses) {
    const Retry& c = GetParam();
    const host::Document doc = saving::openedDocument(Strip);
    steps::Session s;
    s.h.faults.maxBufferBytes = BandLimit;
    ASSERT_EQ(s.startSave(doc), 0);
    HostkitSetFaultRun(HostkitCallSupport, c.band, c.faulted, c.kind, -51);
    std::string why;
    for (int n = 1; n < c.band; ++n) {
        ASSERT_TRUE(s.h.givePiece(doc, &why)) << why;
        ASSERT_EQ(s.call(SelWriteContinue), 0);
    }
    ASSERT_TRUE(s.h.givePiece(doc, &why)) << why;
    ASSERT_EQ(s.call(SelWriteContinue), c.result);
    ASSERT_NE(s.h.params().pixelData, nullptr) << "the band is still named";
    if (c.retryWorks) {
        EXPECT_EQ(s.continueSave(&doc), 0);
        s.h.closeFile();
        EXPECT_TRUE(saving::sameSequence(strip::readFile(s.path), saving::savedFile(Strip)));
    } else {
        EXPECT_EQ(s.continueSave(&doc), ErrBadParameters);
        s.h.closeFile();
        EXPECT_LT(strip::readFile(s.path).size(), saving::savedFile(Strip).size());
    }
    EXPECT_EQ(s.call(SelWriteFinish), 0);
    EXPECT_EQ(s.h.buffersHeld(), 0);
}

const Retry retries[] = {
    {"ShortFirstBand", 1, HostkitFaultShort, 1, -51, true},
    {"ShortMiddleBand", 2, HostkitFaultShort, 1, -51, true},
    {"ShortLastBandOfACell", 3, HostkitFaultShort, 1, -51, true},
    {"ShortLastBand", 6, HostkitFaultShort, 1, -51, true},
    {"FailedBandNothingMoved", 4, HostkitFaultFail, 1, -51, true},
    // A library that reports success for fewer bytes than asked: its count tells.
    {"QuietlyShortBand", 2, HostkitFaultQuietlyShort, 1, ErrShortWrite, true},
    {"ShortBandAndTheSeekBackFails", 2, HostkitFaultShort, 2, -51, false},
};

INSTANTIATE_TEST_SUITE_P(Bands, WriteRetry, ::testing::ValuesIn(retries), strip::CaseName());

}  // namespace
