// The read machine, piece by piece, through the host.
#include <gtest/gtest.h>

#include "host_steps.h"
#include "strip_cases.h"
#include "shell/result_codes.h"

using namespace steps;

namespace {

// Support-library calls of an open: ReadStart makes two seeks; cell k (not
// blank) then costs a seek and a read.
int seekCallOfFrame(int k) { return 3 + 2 * k; }
// The two seeks of ReadStart are calls 1 and 2, so frame 5 seeks with call 13 and reads with call
// 14. The formula holds for frames that no repeated or failed call comes before.
int readCallOfFrame(int k) { return 4 + 2 * k; }

// A hostCallback that offers 12 and 13 and keeps what 13 sends, for step-by-step opens.
struct PitchRecorder {
    static std::array<Fixed16, 2>& sent() {
        static std::array<Fixed16, 2> pair{};
        return pair;
    }
    static void reset() { sent() = {-1, -1}; }
    // The meaning of the slot depends on the selector. For 0 it holds the number asked about on
    // entry and the yes or no answer on return. For 12 and 13 it holds the address of a pair of
    // 16.16 fixed-point values, vertical pitch first, which is filled for 12 and read for 13.
    static int32_t callback(int32_t selector, HostSlot* data) {
        if (selector == 0) {
            *data = *data == 12 || *data == 13;
        } else if (selector == 12) {
            Fixed16* pair = reinterpret_cast<Fixed16*>(*data);
            pair[0] = 0x70000;
            pair[1] = 0x90000;
        } else if (selector == 13) {
            const Fixed16* pair = reinterpret_cast<const Fixed16*>(*data);
            sent() = {pair[0], pair[1]};
        }
        return 0;
    }
};

// Steps through a whole open and checks every piece against the grid's
// definition: its area, its stride, its bytes (the frame's cell byte for byte,
// zeros for a blank cell, 0xBF for a gap) and the progress after each cell.
void expectPieceByPiece(const strip::Trailer& t, bool checkEveryByte = true, bool installRecorder = false,
                        int64_t expectedFileBytes = -1) {
    Session r;
    strip::Recipe recipe;
    recipe.trailer = t;
    r.path = r.tmp.path("strip.rpk");
    const int64_t fileBytes = strip::writeStrip(r.path, recipe);
    if (expectedFileBytes >= 0) {
        EXPECT_EQ(fileBytes, expectedFileBytes) << "the file a save would write";
    }
    ASSERT_EQ(r.startOpen(), 0);
    if (installRecorder) r.h.params().hostCallback = &PitchRecorder::callback;
    const auto pieces = strip::expectedPieces(t);
    const strip::Grid g = strip::expectedGrid(t);
    size_t progress = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const strip::Piece& piece = pieces[i];
        ASSERT_EQ(r.call(host::SelReadContinue), 0) << "piece " << i;
        const HostParams& p = r.h.params();
        ASSERT_EQ(p.area, rect(piece.top, piece.left, piece.bottom, piece.right)) << "piece " << i;
        ASSERT_EQ(p.rowStride, piece.rowStride) << "piece " << i;
        ASSERT_NE(p.pixelData, nullptr);
        // A gap's stride is 40 bytes, ten columns of four, and a cell's is four times its width.
        // The product is therefore the exact size of this piece and not that of the buffer, which
        // may be larger.
        const size_t bytes = size_t(piece.bottom - piece.top) * piece.rowStride;
        const auto got = r.pixels(bytes);
        if (piece.kind == strip::Piece::Gap) {
            ASSERT_EQ(got, std::vector<uint8_t>(bytes, 0xBF)) << "gap before cell " << piece.index;
        } else {
            ++progress;
            ASSERT_EQ(r.h.log.progress.size(), progress);
            // The total is the number of grid cells, not of frames: 5 frames in a grid of 2
            // columns and 3 rows count up to 6.
            EXPECT_EQ(r.h.log.progress.back(), std::make_pair(piece.index + 1, int32_t(g.rows * g.columns)));
            if (piece.kind == strip::Piece::Blank)
                ASSERT_EQ(got, std::vector<uint8_t>(bytes, 0)) << "blank cell " << piece.index;
            else if (checkEveryByte || piece.index < 2 || piece.index + 1 == t.frameCount)
                ASSERT_EQ(got, strip::cellContent(t, piece.index)) << "frame " << piece.index;
            else  // spot checks: first and last pixel of the cell
                ASSERT_TRUE(got[0] == strip::pixelByte(piece.index, 0, 0, 0) &&
                            got[bytes - 1] == strip::pixelByte(piece.index, strip::cellHeight(t) - 1,
                                                               t.frameWidth - 1, 3))
                    << "frame " << piece.index;
        }
    }
    // Completion is a call of its own after the last piece. It clears pixelData, which ends the
    // host's loop, and leaves area and stride as the last piece set them.
    const AreaRect last = r.h.params().area;
    const int32_t lastStride = r.h.params().rowStride;
    ASSERT_EQ(r.call(host::SelReadContinue), 0) << "completion";
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(r.h.params().area, last);
    EXPECT_EQ(r.h.params().rowStride, lastStride);
    EXPECT_EQ(r.h.log.progress.size(), size_t(g.rows * g.columns));
    EXPECT_EQ(r.h.log.aborts, int(pieces.size()) + 1) << "one testAbort per call";
    EXPECT_TRUE(r.h.guardsIntact());
    r.call(host::SelReadFinish);
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

struct PieceCase {
    const char* name;
    strip::Trailer t;
};

class ReadPieces : public ::testing::TestWithParam<PieceCase> {};

// The strip is read twice. First the result of each call is checked on its own, then a fresh
// session lets the host put the pieces together, and the finished image and its record are
// compared as a whole.
TEST_P(ReadPieces, PieceByPieceAndAsAWholeImage) {
    const strip::Trailer& t = GetParam().t;
    expectPieceByPiece(t);
    Session r;
    r.make(t);
    host::Document doc;
    ASSERT_EQ(r.h.open(r.path, doc), 0);
    const strip::Grid g = strip::expectedGrid(t);
    EXPECT_EQ(doc.cols, g.imageCols);
    EXPECT_EQ(doc.rows, g.imageRows);
    EXPECT_TRUE(doc.pixels == strip::expectedImage(t)) << "image differs";
    ASSERT_TRUE(doc.documentInfo.has_value());
    EXPECT_EQ(vec(*doc.documentInfo), vec(strip::layoutRecord(t, int16_t(g.rows), int16_t(g.columns))));
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

// The arguments are frame count, width, height and leading rows. OneColumnAtCapacity fills a
// column exactly, 30000 / 7500 = 4, and one frame more makes 2 columns of 3 rows with a blank
// cell. NineColumnsSevenBlank has 9 x 112 = 1008 cells. In NextCellPasses32767 the frame itself
// fits, but a cell beside it would run from 16389 to 32768, past the 16-bit range, although no
// piece is delivered there. In WidestFrame the column pitch itself, 32777, is too large for 16
// bits.
const PieceCase pieceCases[] = {
    {"OneFrame", strip::trailer(1, 3, 2)},
    {"OneColumnAtCapacity", strip::trailer(4, 5, 7500)},
    {"TwoColumnsOneBlank", strip::trailer(5, 5, 7500)},
    {"OneColumnOfTen", strip::trailer(10, 12, 3000, 0)},
    {"LeadingRowsOneBlank", strip::trailer(11, 12, 2990, 10)},
    {"ThreeColumnsOf84Narrow", strip::trailer(251, 8, 240)},
    {"NineColumnsSevenBlank", strip::trailer(1001, 2, 240)},
    {"ColumnPerFrame", strip::trailer(5, 3, 29000, 1000)},
    {"NarrowerThanTheGap", strip::trailer(751, 4, 40)},
    {"WidthOneTwoCellsPerColumn", strip::trailer(7, 1, 15000)},
    {"NextCellPasses32767", strip::trailer(1, 16379, 1)},
    {"WidestFrame", strip::trailer(2, 32767, 3)},
};

INSTANTIATE_TEST_SUITE_P(Grids, ReadPieces, ::testing::ValuesIn(pieceCases), strip::CaseName());

// Three tall frames in a 2 x 2 grid with one blank cell, call by call.
TEST(ImportReadContinue, ThreeFramesOf100x12000) {
    Session r;
    strip::Trailer t = strip::trailer(3, 100, 12000);
    r.make(t);
    ASSERT_EQ(r.startOpen(), 0);
    r.h.params().hostCallback = &PitchRecorder::callback;
    PitchRecorder::reset();
    ModuleState* s = r.h.state();
    EXPECT_EQ(r.h.params().imageCols, 210);
    EXPECT_EQ(r.h.params().imageRows, 24000);
    // One cell is 100 x 12000 x 4 = 4800000 bytes. The gap needs 10 x 12000 x 4 = 480000 and so
    // does not set the size.
    EXPECT_EQ(s->bufferBytes, 4800000);
    EXPECT_EQ(r.h.params().rowStride, 400);
    struct Row {
        int16_t phaseBefore;
        AreaRect area;
        int32_t rowStride;
        int progress;  // 0: none
        int16_t phaseAfter, rowsAfter, colsAfter;
        AreaRect cellAfter;
        int32_t frame;  // -1 gap, -2 blank
    };
    // Phase 0 delivers a cell, 1 the gap after it, and 2 completes. A cell call moves cellArea on
    // to the next cell straight away, so during the gap call it already lies to the right of the
    // gap. No gap follows the last column: there colsLeft goes back to 2, rowsLeft drops by one
    // and cellArea returns to column 0, one cell lower. After the last cell this gives a bottom of
    // 24000 + 12000 = 36000, which wraps to -29536 but is not delivered.
    const Row rows[] = {
        {0, rect(0, 0, 12000, 100), 400, 1, 1, 2, 1, rect(0, 110, 12000, 210), 0},
        {1, rect(0, 100, 12000, 110), 40, 0, 0, 2, 1, rect(0, 110, 12000, 210), -1},
        {0, rect(0, 110, 12000, 210), 400, 2, 0, 1, 2, rect(12000, 0, 24000, 100), 1},
        {0, rect(12000, 0, 24000, 100), 400, 3, 1, 1, 1, rect(12000, 110, 24000, 210), 2},
        {1, rect(12000, 100, 24000, 110), 40, 0, 0, 1, 1, rect(12000, 110, 24000, 210), -1},
        {0, rect(12000, 110, 24000, 210), 400, 4, 2, 0, 2, rect(24000, 0, -29536, 100), -2},
    };
    int call = 0, progressReports = 0;
    for (const Row& row : rows) {
        ++call;
        EXPECT_EQ(s->readPhase, row.phaseBefore) << call;
        ASSERT_EQ(r.call(host::SelReadContinue), 0) << call;
        EXPECT_EQ(r.h.params().area, row.area) << call;
        EXPECT_EQ(r.h.params().rowStride, row.rowStride) << call;
        if (row.progress) {
            progressReports = row.progress;
            EXPECT_EQ(r.h.log.progress.back(), std::make_pair(row.progress, 4)) << call;
        }
        EXPECT_EQ(int(r.h.log.progress.size()), progressReports) << call;
        EXPECT_EQ(s->readPhase, row.phaseAfter) << call;
        EXPECT_EQ(s->rowsLeft, row.rowsAfter) << call;
        EXPECT_EQ(s->colsLeft, row.colsAfter) << call;
        EXPECT_EQ(s->cellArea, row.cellAfter) << call;
        if (row.frame >= 0) {
            EXPECT_TRUE(r.pixels(4800000) == strip::cellContent(t, row.frame)) << "frame " << row.frame;
        } else if (row.frame == -1) {
            EXPECT_EQ(r.pixels(480000), std::vector<uint8_t>(480000, 0xBF));
        } else {
            EXPECT_EQ(r.pixels(4800000), std::vector<uint8_t>(4800000, 0));
        }
    }
    // The three frames cost 2 + 3 x 2 support calls; the blank cell none.
    EXPECT_EQ(HostkitCallCount(HostkitCallSupport), 8);
    ASSERT_EQ(r.call(host::SelReadContinue), 0);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    EXPECT_EQ(s->readPhase, 2);
    EXPECT_EQ(r.h.log.aborts, 7);
    // Sent at completion as 16.16 values: 12000 rows from one cell to the one below, and 100 + 10
    // = 110 columns to the one beside it. Nothing remains of the recorder's 7.0 and 9.0, since the
    // grid has two rows and two columns.
    EXPECT_EQ(PitchRecorder::sent(), (std::array<Fixed16, 2>{12000 << 16, 110 << 16}));
    r.call(host::SelReadFinish);
    EXPECT_EQ(r.h.buffersHeld(), 0);
}

// The large example at full size, once: 300 frames of 320 x 240, 92 MB.
TEST(ImportReadContinue, ThreeHundredFramesOf320x240) {
    strip::Trailer t = strip::trailer(300, 320, 240);
    PitchRecorder::reset();
    expectPieceByPiece(t, /*checkEveryByte=*/false, /*installRecorder=*/true,
                       /*expectedFileBytes=*/300 * 307200 + 20480);
    // 0xF0 is 240 rows and 0x14A is 330 columns, the frame width of 320 plus the gap of 10.
    EXPECT_EQ(PitchRecorder::sent(), (std::array<Fixed16, 2>{0x00F00000, 0x014A0000}));
}

TEST(ImportReadContinue, BlankCellNeedsNoFileAccessButItsGapIsDelivered) {
    // 251 frames: the last cell of the last grid row (index 251) is blank.
    Session r;
    strip::Trailer t = strip::trailer(251, 8, 240);
    r.make(t);
    ASSERT_EQ(r.startOpen(), 0);
    // 83 full grid rows of 3 cells and 2 gaps, then cell, gap, cell, gap.
    for (int i = 0; i < 83 * 5 + 4; ++i) ASSERT_EQ(r.call(host::SelReadContinue), 0);
    // 83 x 5 + 4 = 419 calls stop right after the second gap of the last grid row. The stride of
    // 40 and the left edge of 8 + 10 + 8 = 26 confirm the position, and the blank cell is next.
    EXPECT_EQ(r.h.params().rowStride, 40);
    EXPECT_EQ(r.h.params().area, rect(83 * 240, 8 + 10 + 8, 84 * 240, 8 + 10 + 8 + 10));
    const int32_t supportCalls = HostkitCallCount(HostkitCallSupport);
    ASSERT_EQ(r.call(host::SelReadContinue), 0);
    EXPECT_EQ(HostkitCallCount(HostkitCallSupport), supportCalls) << "no seek, no read";
    EXPECT_EQ(r.pixels(240 * 32), std::vector<uint8_t>(240 * 32, 0));
    EXPECT_EQ(r.h.log.progress.back(), std::make_pair(252, 252));
    ASSERT_EQ(r.call(host::SelReadContinue), 0);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    r.call(host::SelReadFinish);
}

// ------------------------------------------------------------------ cancel

TEST(ImportReadContinue, CancelAtEveryCallChangesNothingAndResumes) {
    strip::Trailer t = strip::trailer(5, 5, 7500);  // 2 x 3 grid: cell, gap, cell, cell, gap, cell, ..., completion
    // Six cells and three gaps make nine pieces. With the completion call n runs to 10, so the
    // last round cancels the completion itself.
    const size_t calls = strip::expectedPieces(t).size() + 1;
    for (size_t n = 1; n <= calls; ++n) {
        Session r;
        r.make(t);
        r.h.faults.cancelAtAbort = int(n);
        ASSERT_EQ(r.startOpen(), 0);
        for (size_t i = 1; i < n; ++i) ASSERT_EQ(r.call(host::SelReadContinue), 0);
        // Taken right before the cancelled call. The counts below cover what happens outside the
        // state: no progress, no file access and no callback. testAbort therefore has to be asked
        // before the call does any other work.
        const Snapshot before = r.snap();
        const size_t progress = r.h.log.progress.size();
        const int32_t supportCalls = HostkitCallCount(HostkitCallSupport);
        const size_t callbacks = r.h.log.callbacks.size();
        EXPECT_EQ(r.call(host::SelReadContinue), ErrCancelled) << "call " << n;
        expectSame(before, r.snap(), "cancel at call " + std::to_string(n));
        EXPECT_EQ(r.h.log.progress.size(), progress);
        EXPECT_EQ(HostkitCallCount(HostkitCallSupport), supportCalls);
        EXPECT_EQ(r.h.log.callbacks.size(), callbacks);
        // The next call goes on from the same state: the open still completes.
        int guard = 0;
        while (r.h.params().pixelData && guard++ < 100) ASSERT_EQ(r.call(host::SelReadContinue), 0);
        // In the round that cancels completion, pixelData still points at the last cell, so the
        // loop above runs once more and completes the open.
        EXPECT_EQ(r.h.params().pixelData, nullptr);
        EXPECT_EQ(r.h.log.progress.back(), std::make_pair(6, 6));
        r.call(host::SelReadFinish);
    }
}

TEST(ImportReadContinue, CancelInTheGapStateDeliversTheSameGapAfterwards) {
    Session r;
    r.make(strip::trailer(5, 5, 7500));
    r.h.faults.cancelAtAbort = 2;
    ASSERT_EQ(r.startOpen(), 0);
    ASSERT_EQ(r.call(host::SelReadContinue), 0);
    EXPECT_EQ(r.h.state()->readPhase, 1);
    EXPECT_EQ(r.call(host::SelReadContinue), ErrCancelled);
    EXPECT_EQ(r.h.state()->readPhase, 1);
    ASSERT_EQ(r.call(host::SelReadContinue), 0);
    EXPECT_EQ(r.h.params().area, rect(0, 5, 7500, 15));
    EXPECT_EQ(r.h.params().rowStride, 40);
    r.call(host::SelReadFinish);
}

TEST(ImportReadContinue, AbortAnswerWithZeroLowByteDoesNotCancel) {
    Session r;
    r.make(strip::trailer(1, 3, 2));
    r.h.faults.cancelAtAbort = 1;
    // 256 is not zero, but its low byte is. The answer counts as an 8-bit truth value, so the call
    // goes on; a test of the full width would cancel here.
    r.h.faults.abortAnswer = 256;
    ASSERT_EQ(r.startOpen(), 0);
    EXPECT_EQ(r.call(host::SelReadContinue), 0);
    EXPECT_EQ(r.h.log.progress.size(), 1u);
    r.call(host::SelReadFinish);
}

TEST(ImportReadContinue, WholeOpenCancelledReportsCancelled) {
    Session r;
    r.make(strip::trailer(11, 12, 2990, 10));
    r.h.faults.cancelAtAbort = 4;
    host::Document doc;
    EXPECT_EQ(r.h.open(r.path, doc), ErrCancelled);
    EXPECT_EQ(r.h.buffersHeld(), 0) << "the host's finish frees the buffer";
}

// ------------------------------------------------------------- file faults

TEST(ImportReadContinue, FailedSeekOrReadOfAFrameKeepsTheStateAndStillReportsProgress) {
    strip::Trailer t = strip::trailer(11, 12, 2990, 10);  // 2 x 6 grid
    for (int frame : {0, 5, 10})
        for (bool seek : {true, false})
            for (int32_t kind : {HostkitFaultFail, HostkitFaultShort, HostkitFaultQuietlyShort}) {
                if (seek && kind != HostkitFaultFail) continue;  // a seek is not short
                // A library that reports success after moving half the cell.
                const bool quiet = kind == HostkitFaultQuietlyShort;
                const std::string what = std::string(seek ? "seek" : "read") + " of frame " + std::to_string(frame) +
                                         (kind == HostkitFaultShort ? " (short)" : quiet ? " (quietly short)" : "");
                Session r;
                r.make(t);
                r.h.faults.supportFileCall = seek ? seekCallOfFrame(frame) : readCallOfFrame(frame);
                r.h.faults.supportFileFault = kind;
                r.h.faults.fileError = -3333;
                ASSERT_EQ(r.startOpen(), 0) << what;
                // On to the cell state of the failing frame (grid of 6 rows x 2 columns).
                auto nextIndex = [&] {
                    // The state counts down, so the cell index has to be worked back from it as
                    // (grid rows done + 1) x 2 - colsLeft. With rowsLeft 4 and colsLeft 1 this is
                    // (6 - 4 + 1) x 2 - 1 = 5.
                    const ModuleState* s = r.h.state();
                    return (6 - s->rowsLeft + 1) * 2 - s->colsLeft;
                };
                while (!(r.h.state()->readPhase == 0 && nextIndex() == frame)) ASSERT_EQ(r.call(host::SelReadContinue), 0) << what;
                const Snapshot before = r.snap();
                const size_t progress = r.h.log.progress.size();
                // A library error is passed on as it is. In the quiet case the library reports
                // success, so the byte count has to be compared with the one asked for, and a
                // difference gives ErrCannotRead.
                EXPECT_EQ(r.call(host::SelReadContinue), quiet ? ErrCannotRead : -3333) << what;
                // Nothing has moved on, so the failed cell is still the next one to be read.
                expectSame(before, r.snap(), what);
                ASSERT_EQ(r.h.log.progress.size(), progress + 1) << what;
                EXPECT_EQ(r.h.log.progress.back(), std::make_pair(frame + 1, 12)) << what;
                r.call(host::SelReadFinish);
                EXPECT_EQ(r.h.buffersHeld(), 0);
            }
}

TEST(ImportReadContinue, TruncatedStripFailsAtTheFirstIncompleteCell) {
    strip::Trailer t = strip::trailer(11, 12, 2990, 10);
    const size_t cell = size_t(strip::cellBytes(t));
    struct Case { size_t length; int firstBadFrame; };
    // Cut inside frame 7, right after frame 3, and a file of nothing but its record.
    for (const Case& c : {Case{7 * cell + 100, 7}, Case{4 * cell, 4}, Case{0, 0}}) {
        // Whole cells are appended until the wanted length is covered, then resize cuts the rest:
        // for 7 cells and 100 bytes, eight cells are built and the eighth keeps 100 bytes. The
        // record goes behind the cut, so the open still finds it and the failure comes when a cell
        // is read.
        std::vector<uint8_t> bytes;
        for (int k = 0; k < 11 && bytes.size() < c.length; ++k) {
            const auto content = strip::cellContent(t, k);
            bytes.insert(bytes.end(), content.begin(), content.end());
        }
        bytes.resize(c.length);
        const auto rec = strip::encodeTrailer(t);
        bytes.insert(bytes.end(), rec.begin(), rec.end());
        Session r;
        r.path = r.tmp.path("cut.rpk");
        strip::writeBytes(r.path, bytes);
        host::Document doc;
        EXPECT_EQ(r.h.open(r.path, doc), -39) << "FSRead's own code (end of file); cut at " << c.length;
        // The cells before the cut were delivered; the one across it never was.
        int delivered = 0;
        // A stride of 48 is 12 columns of 4 bytes. Gaps have 40, so the count takes cells alone,
        // and the result check drops the failing call.
        for (const auto& call : r.h.log.calls)
            if (call.selector == host::SelReadContinue && call.result == 0 && call.rowStride == 48) ++delivered;
        EXPECT_EQ(delivered, c.firstBadFrame) << c.length;
        EXPECT_EQ(r.h.log.calls.back().selector, host::SelReadFinish);
        EXPECT_EQ(r.h.log.progress.back().first, c.firstBadFrame + 1) << c.length;
        EXPECT_EQ(r.h.buffersHeld(), 0);
    }
}

// ------------------------------------------------------ cell-pitch exchange

struct ExchangeCase {
    const char* name;
    bool callback, get, set;
    strip::Trailer t;
    std::vector<int32_t> selectors;           // hostCallback calls, in order
    std::optional<std::array<Fixed16, 2>> sent;  // what the host received with 13
};

constexpr Fixed16 HostV = 0x00070000, HostH = 0x00090000;  // the host's own pitch
// In order: ask about 13, ask about 12, fetch with 12, ask about 13 again, send with 13. Without
// 12 the fetch drops out. A host that refuses 13 gets that one question and nothing more.
const std::vector<int32_t> FullExchange = {0, 0, 12, 0, 13};
const std::vector<int32_t> ExchangeWithout12 = {0, 0, 0, 13};
using Pair = std::array<Fixed16, 2>;

// A direction gets the strip's own pitch when the grid has more than one cell in it; otherwise the
// host's value stays, or 0 if the host does not offer 12. SingleColumn sends 240 rows and keeps
// the host's 9.0, SingleGridRow keeps 7.0 and sends 3 + 10 = 13 columns, and SingleFrame sends
// both host values back unchanged.
const ExchangeCase exchanges[] = {
    {"TwoByTwoBothOffered", true, true, true, strip::trailer(3, 2, 12000), FullExchange, Pair{12000 << 16, 12 << 16}},
    {"TwoByTwoOnly13", true, false, true, strip::trailer(3, 2, 12000), ExchangeWithout12, Pair{12000 << 16, 12 << 16}},
    {"TwoByTwoOnly12", true, true, false, strip::trailer(3, 2, 12000), {0}, std::nullopt},
    {"NoHostCallback", false, true, true, strip::trailer(3, 2, 12000), {}, std::nullopt},
    {"SingleColumn", true, true, true, strip::trailer(4, 3, 240), FullExchange, Pair{240 << 16, HostH}},
    {"SingleColumnNo12", true, false, true, strip::trailer(4, 3, 240), ExchangeWithout12, Pair{240 << 16, 0}},
    {"SingleFrame", true, true, true, strip::trailer(1, 3, 2), FullExchange, Pair{HostV, HostH}},
    {"SingleFrameNo12", true, false, true, strip::trailer(1, 3, 2), ExchangeWithout12, Pair{0, 0}},
    {"SingleGridRow", true, true, true, strip::trailer(5, 3, 29000, 1000), FullExchange, Pair{HostV, 13 << 16}},
};

class CellPitch : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(CellPitch, Exchange) {
    const ExchangeCase& c = GetParam();
    Session r;
    strip::Recipe recipe;
    recipe.trailer = c.t;
    recipe.sparseCells = true;
    r.make(recipe);
    r.h.faults.provideCallback = c.callback;
    r.h.faults.offerGetPitch = c.get;
    r.h.faults.offerSetPitch = c.set;
    r.h.hostPitch = {HostV, HostH};
    host::Document doc;
    ASSERT_EQ(r.h.open(r.path, doc), 0);
    std::vector<int32_t> selectors;
    for (const auto& call : r.h.log.callbacks) selectors.push_back(call.first);
    EXPECT_EQ(selectors, c.selectors);
    if (!c.selectors.empty()) {
        // The queries carry 13, 12, 13.
        EXPECT_EQ(r.h.log.callbacks[0].second, 13);
        if (c.selectors.size() > 1) {
            EXPECT_EQ(r.h.log.callbacks[1].second, 12);
        }
    }
    // An empty optional means that the host was sent nothing, which differs from the pair of zeros
    // that SingleFrameNo12 sends.
    EXPECT_EQ(doc.cellPitch, c.sent);
}

INSTANTIATE_TEST_SUITE_P(Completion, CellPitch, ::testing::ValuesIn(exchanges), strip::CaseName());

TEST(ImportReadContinue, CompletionRepeatsAndKeepsPixelDataNull) {
    Session r;
    r.make(strip::trailer(1, 3, 2));
    ASSERT_EQ(r.startOpen(), 0);
    ASSERT_EQ(r.call(host::SelReadContinue), 0);
    ASSERT_EQ(r.call(host::SelReadContinue), 0);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    const size_t callbacks = r.h.log.callbacks.size();
    EXPECT_EQ(r.call(host::SelReadContinue), 0);
    EXPECT_EQ(r.h.params().pixelData, nullptr);
    // Completion is repeated, not remembered: the phase stays 2 and the pitch exchange runs again
    // in full, so the callback count doubles.
    EXPECT_EQ(r.h.log.callbacks.size(), 2 * callbacks);
    EXPECT_EQ(r.h.state()->readPhase, 2);
    r.call(host::SelReadFinish);
}

TEST(ImportReadContinue, HostMovesTheRecordBetweenCalls) {
    Session r;
    strip::Trailer t = strip::trailer(5, 5, 7500);
    r.make(t);
    ASSERT_EQ(r.startOpen(), 0);
    // The handle stays the same while the block behind it moves. An address of the block kept from
    // an earlier call would point at the old place, so each call has to go through the handle
    // again.
    Handle record = r.h.params().documentInfo;
    int guard = 0;
    do {
        r.h.moveHandleBlock(record);
        // The data slot is used as a handle too, so the block behind it moves in the same way, and
        // a raw pointer taken from it must not be kept from one call to the next.
        r.h.moveHandleBlock(reinterpret_cast<Handle>(r.h.dataSlot()));
        ASSERT_EQ(r.call(host::SelReadContinue), 0);
    } while (r.h.params().pixelData && ++guard < 50);
    EXPECT_EQ(r.h.log.progress.back(), std::make_pair(6, 6));
    r.call(host::SelReadFinish);
}

}  // namespace
