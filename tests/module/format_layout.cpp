// The layout record, routine by routine: deriveGrid, the image size, ensureDocumentInfo,
// checkGeometry, and the open-time limits (planStrip). Native builds only (see
// format_bench.h); the same grids are checked under wine through ReadStart.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "format/strip_limits.h"
#include "format/strip_trailer.h"
#include "format_bench.h"
#include "import/read_state.h"
#include "shell/result_codes.h"
#include "strip_builder.h"

namespace {

// The three derived fields start as 0x5555, which no worked grid contains, so a value that
// deriveGrid fails to write shows up as a wrong number. planStrip is called on such records too,
// before deriveGrid has filled them.
StripLayout recordOf(int32_t frames, int16_t width, int16_t height, int16_t lead = 0) {
    StripLayout r{};
    r.magic = StripMagic;
    r.frameCount = frames;
    r.frameWidth = width;
    r.frameHeight = height;
    r.leadingRows = lead;
    r.columnGap = 0x5555;
    r.gridRows = 0x5555;
    r.gridColumns = 0x5555;
    return r;
}

// Worked grids.
struct GridCase {
    int32_t frames;
    int16_t width, height, lead;
    int16_t columns, rows;
    int16_t imageCols, imageRows;
};
// A column holds 30000 / (height + leading rows) cells. Grid columns are the frame count over
// that, rounded up, and grid rows are the frame count over the columns, rounded up. For 1001
// frames of 320 x 240, 30000 / 240 = 125, which gives 9 columns and then 112 rows. The image is 9
// x 320 + 8 x 10 = 2960 wide and 112 x 240 = 26880 high. With 0 frames there is still one column,
// but no row.
const GridCase workedGrids[] = {
    {100, 320, 240, 0, 1, 100, 320, 24000},  {300, 320, 240, 0, 3, 100, 980, 24000},
    {125, 320, 240, 0, 1, 125, 320, 30000},  {126, 320, 240, 0, 2, 63, 650, 15120},
    {251, 320, 240, 0, 3, 84, 980, 20160},   {1001, 320, 240, 0, 9, 112, 2960, 26880},
    {500, 160, 120, 8, 3, 167, 500, 21376},  {5, 100, 29000, 1000, 5, 1, 540, 30000},
    {1, 320, 240, 0, 1, 1, 320, 240},        {0, 320, 240, 0, 1, 0, 320, 0},
    {751, 4, 40, 0, 2, 376, 18, 15040},      {3, 100, 12000, 0, 2, 2, 210, 24000},
};

TEST(FormatDeriveGrid, WorkedGrids) {
    for (const GridCase& c : workedGrids) {
        StripLayout r = recordOf(c.frames, c.width, c.height, c.lead);
        deriveGrid(&r);
        EXPECT_EQ(r.columnGap, 10);
        EXPECT_EQ(r.gridColumns, c.columns) << c.frames << " frames of height " << c.height;
        EXPECT_EQ(r.gridRows, c.rows) << c.frames;
        EXPECT_EQ(gridImageCols(&r), c.imageCols) << c.frames;
        EXPECT_EQ(gridImageRows(&r), c.imageRows) << c.frames;
    }
}

TEST(FormatDeriveGrid, FrameFourOfTheExampleLiesInGridRowOneColumnOne) {
    // 300 frames give 3 columns, so frame 4 is at row 4 / 3 = 1 and column 4 % 3 = 1: cells are
    // numbered along a grid row first. Its left edge is one width plus one gap, and its right edge
    // leaves the next gap out.
    StripLayout r = recordOf(300, 320, 240);
    deriveGrid(&r);
    const int k = 4, row = k / r.gridColumns, col = k % r.gridColumns;
    EXPECT_EQ(row * 240, 240);
    EXPECT_EQ(col * (320 + r.columnGap), 330);
    EXPECT_EQ(col * (320 + r.columnGap) + 320, 650);
}

// deriveGrid (16-bit arithmetic), planStrip (checked 32-bit) and the
// builder's definition (64-bit) agree on every sound strip of a sweep around
// the capacity boundaries.
TEST(FormatDeriveGrid, AgreesWithTheDefinitionAcrossCapacityBoundaries) {
    const int32_t heights[] = {1, 2, 3, 7, 40, 128, 239, 240, 241, 1000, 7500, 14999, 15000, 15001, 29999, 30000};
    for (int32_t h : heights) {
        const int32_t capacity = 30000 / h;
        // Counts around multiples of the capacity make the rounding step over to a new column: at
        // height 240, 125 frames need one column and 126 need two. From height 15001 on the
        // capacity is 1, so capacity - 1 is 0, which the loop skips because a strip without frames
        // is refused.
        std::vector<int32_t> counts = {1, 2, 3, capacity - 1, capacity, capacity + 1, 2 * capacity,
                                       2 * capacity + 1, 3 * capacity - 1, 7 * capacity + 3, 1001, 2979};
        for (int32_t n : counts) {
            if (n < 1) continue;
            strip::Trailer t = strip::trailer(n, 1, static_cast<int16_t>(h));
            const strip::Grid g = strip::expectedGrid(t);
            StripLayout r = recordOf(n, 1, static_cast<int16_t>(h));
            StripPlan plan{};
            const bool sound = planStrip(&r, &plan);
            EXPECT_EQ(sound, g.imageCols <= 32767) << n << " x " << h;
            if (!sound) continue;
            deriveGrid(&r);
            EXPECT_EQ(r.gridColumns, g.columns) << n << " x " << h;
            EXPECT_EQ(r.gridRows, g.rows) << n << " x " << h;
            EXPECT_LE(r.gridRows * h, 30000);
            // Rounding the rows up adds less than one row of cells: 1001 frames in 9 columns take
            // 112 rows, which is 1008 cells, 7 of them blank.
            EXPECT_GE(int64_t(r.gridRows) * r.gridColumns, n);
            EXPECT_LT(int64_t(r.gridRows) * r.gridColumns - n, r.gridColumns) << "blank cells only in the last row";
            EXPECT_EQ(plan.gridColumns, g.columns);
            EXPECT_EQ(plan.gridRows, g.rows);
            EXPECT_EQ(plan.imageCols, g.imageCols);
            EXPECT_EQ(plan.imageRows, g.imageRows);
            EXPECT_EQ(gridImageCols(&r), g.imageCols);
            EXPECT_EQ(gridImageRows(&r), g.imageRows);
            EXPECT_TRUE(stripRecordIsSound(&r, &plan));
        }
    }
}

// Values the grid arithmetic cannot carry: deriveGrid must not trap (UBSan watches the
// divisions), and what it leaves is refused.
TEST(FormatDeriveGrid, UnsoundValuesNeitherTrapNorPass) {
    // The divisions are the risk here. A cell height of 0 would divide by zero at once, 30001
    // gives a capacity of 30000 / 30001 = 0, and 65536 columns cut to 16 bits are 0 as well, just
    // where the row count needs a divisor. 32767 + 32767 cut to 16 bits is -2, and 32768 columns
    // become -32768.
    const StripLayout cases[] = {
        recordOf(5, 10, 0, 0),          recordOf(5, 10, 30000, 1),   recordOf(5, 10, -240, 0),
        recordOf(5, 10, 32767, 32767),  recordOf(-5, 10, 240, 0),    recordOf(INT32_MIN, 10, 240, 0),
        recordOf(INT32_MAX, 1, 30000, 0), recordOf(32768, 1, 30000, 0), recordOf(65536, 1, 30000, 0),
        recordOf(1, 10, -30000, 0),     recordOf(0, 10, -1, 0),      recordOf(0, 10, 0, 0),
    };
    for (StripLayout r : cases) {
        deriveGrid(&r);
        StripPlan plan{};
        EXPECT_FALSE(stripRecordIsSound(&r, &plan)) << r.frameCount << " x " << r.frameHeight;
    }
}

// ------------------------------------------------------------- open limits

struct LimitCase {
    const char* what;
    int32_t frames;
    int16_t width, height, lead;
    bool sound;
};
// Many neighbouring rows sit on either side of a limit. Cell bytes are width x cell height x 4:
// 32767 x 16384 x 4 = 2147418112 fits a signed 32-bit value, one row more does not. Seventeen
// cells of 120000000 bytes end at 2040000000, eighteen at 2160000000, past 2^31. Two columns of
// 16378 make 2 x 16378 + 10 = 32766. The two rows with a negative part and a cell height of 9 show
// that height and leading rows are checked one by one, not just as a sum.
const LimitCase limits[] = {
    {"no frames", 0, 320, 240, 0, false},
    {"negative frame count", -1, 320, 240, 0, false},
    {"most negative frame count", INT32_MIN, 320, 240, 0, false},
    {"one frame", 1, 320, 240, 0, true},
    {"zero width", 10, 0, 240, 0, false},
    {"negative width", 10, -320, 240, 0, false},
    {"one column wide", 10, 1, 240, 0, true},
    {"negative height, positive cell", 10, 32, -1, 10, false},
    {"negative leading rows, positive cell", 10, 32, 10, -1, false},
    {"cell height 0", 10, 32, 0, 0, false},
    {"cell height 1 from leading rows alone", 10, 32, 0, 1, true},
    {"cell height 30000", 10, 32, 29000, 1000, true},
    {"cell height 30001", 10, 32, 29000, 1001, false},
    {"cell height 65534", 1, 32, 32767, 32767, false},
    {"widest single frame", 1, 32767, 100, 0, true},
    {"cell bytes just fit", 1, 32767, 16384, 0, true},
    {"cell bytes wrap 32 bits", 1, 32767, 16385, 0, false},
    {"17 cells of 120 MB end within 2^31", 17, 1000, 30000, 0, true},
    {"18 cells of 120 MB reach past 2^31", 18, 1000, 30000, 0, false},
    {"2 columns of 32766 image columns", 2, 16378, 15001, 0, true},
    {"2 columns of 32768 image columns", 2, 16379, 15001, 0, false},
    {"2979 grid columns, 32759 image columns", 2979, 1, 30000, 0, true},
    {"2980 grid columns, 32770 image columns", 2980, 1, 30000, 0, false},
    {"20000 frames of 320 x 240 (52790 image columns)", 20000, 320, 240, 0, false},
    {"grid columns beyond 16 bits", 40000, 1, 30000, 0, false},
    {"narrow frames in two columns", 751, 4, 40, 0, true},
};

TEST(FormatStripLimits, EachLimitAndItsBoundary) {
    for (const LimitCase& c : limits) {
        StripLayout r = recordOf(c.frames, c.width, c.height, c.lead);
        StripPlan plan{};
        EXPECT_EQ(planStrip(&r, &plan), c.sound) << c.what;
        if (c.sound) {
            EXPECT_LE(plan.imageCols, 32767) << c.what;
            EXPECT_LE(plan.imageRows, 30000) << c.what;
            // Multiplied in 64 bits, because a 32-bit product could wrap to a small number and
            // pass the limit it is checked against.
            EXPECT_LE(int64_t(plan.cellBytes) * c.frames, INT32_MAX) << c.what;
            deriveGrid(&r);
            EXPECT_TRUE(stripRecordIsSound(&r, &plan)) << c.what;
        }
    }
}

TEST(FormatStripLimits, ReadBufferHoldsTheGapOfNarrowFrames) {
    // One buffer carries both cells and gaps, so it must hold the larger of the two. A gap takes
    // 10 columns x 4 bytes x the cell height. At height 40 that is 1600 bytes, more than a cell of
    // width 4 (640) or 9 (1440) and equal to one of width 10. A grid with one column has no gap to
    // hold.
    struct Case { int32_t frames; int16_t width, height; int32_t cell, buffer; };
    for (const Case& c : {Case{751, 4, 40, 640, 1600}, Case{10, 4, 40, 640, 640} /* one column: no gap */,
                          Case{751, 9, 40, 1440, 1600}, Case{751, 10, 40, 1600, 1600},
                          Case{300, 320, 240, 307200, 307200}, Case{3, 1, 30000, 120000, 1200000}}) {
        StripLayout r = recordOf(c.frames, c.width, c.height);
        StripPlan plan{};
        ASSERT_TRUE(planStrip(&r, &plan));
        EXPECT_EQ(plan.cellBytes, c.cell) << c.frames << " of width " << c.width;
        EXPECT_EQ(plan.readBufferBytes, c.buffer) << c.frames << " of width " << c.width;
    }
}

TEST(FormatStripLimits, RecordSoundnessNeedsTheDerivedGrid) {
    StripLayout r = recordOf(300, 320, 240);
    deriveGrid(&r);
    StripPlan plan{};
    ASSERT_TRUE(stripRecordIsSound(&r, &plan));
    // The copy is renewed before the next change, so a single field causes each refusal. 99 rows
    // of 3 would hold just 297 of the 300 frames, but 100 rows of 4 have room enough and are
    // refused too: the record must equal the derived grid.
    StripLayout bad = r;
    bad.columnGap = 11;
    EXPECT_FALSE(stripRecordIsSound(&bad, &plan));
    bad = r;
    bad.gridRows = 99;
    EXPECT_FALSE(stripRecordIsSound(&bad, &plan));
    bad = r;
    bad.gridColumns = 4;
    EXPECT_FALSE(stripRecordIsSound(&bad, &plan));
}

// ------------------------------------------------------- ensureDocumentInfo

struct HandleHost {
    // newHandle is passed as a plain function pointer, with no object to carry data, so this host
    // keeps its state in function-local statics. They outlive a test, which is why the tests using
    // them begin with reset.
    static std::vector<uint8_t>& block() {
        static std::vector<uint8_t> b;
        return b;
    }
    static void*& master() {
        static void* m = nullptr;
        return m;
    }
    static int& calls() {
        static int n = 0;
        return n;
    }
    static int32_t& lastSize() {
        static int32_t s = 0;
        return s;
    }
    static bool& refuse() {
        static bool r = false;
        return r;
    }
    static Handle newHandle(int32_t size) {
        ++calls();
        lastSize() = size;
        if (refuse()) return nullptr;
        block().assign(static_cast<size_t>(size), 0xCD);  // not cleared, as the host's are not
        master() = block().data();
        return &master();
    }
    static void reset() {
        calls() = 0;
        refuse() = false;
        block().clear();
    }
};

TEST(FormatEnsureDocumentInfo, CreatesAClearedRecordOfThirtySixBytes) {
    HandleHost::reset();
    FormatBench b;
    b.params.documentInfo = nullptr;
    b.params.newHandle = &HandleHost::newHandle;
    EXPECT_EQ(ensureDocumentInfo(&b.state), 0);
    EXPECT_EQ(HandleHost::calls(), 1);
    EXPECT_EQ(HandleHost::lastSize(), 36);
    ASSERT_NE(b.params.documentInfo, nullptr);
    // newHandle filled the block with 0xCD, so the 36 zeros must come from ensureDocumentInfo
    // itself.
    EXPECT_EQ(HandleHost::block(), std::vector<uint8_t>(36, 0));
}

TEST(FormatEnsureDocumentInfo, KeepsAnExistingRecordAndReturnsResult) {
    HandleHost::reset();
    FormatBench b;
    b.scribble(0x42);
    b.params.newHandle = &HandleHost::newHandle;
    b.state.result = 7;
    EXPECT_EQ(ensureDocumentInfo(&b.state), 7);
    EXPECT_EQ(HandleHost::calls(), 0);
    EXPECT_EQ(b.params.documentInfo, &b.master);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&b.record);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 36), std::vector<uint8_t>(36, 0x42));
}

TEST(FormatEnsureDocumentInfo, NoHandleIsNoMemory) {
    HandleHost::reset();
    HandleHost::refuse() = true;
    FormatBench b;
    b.params.documentInfo = nullptr;
    b.params.newHandle = &HandleHost::newHandle;
    EXPECT_EQ(ensureDocumentInfo(&b.state), ErrNoMemory);
    EXPECT_EQ(b.state.result, ErrNoMemory);
    EXPECT_EQ(b.params.documentInfo, nullptr);
    HandleHost::reset();
}

// ------------------------------------------------------------ checkGeometry

struct GeometryBench : FormatBench {
    // deriveGrid must run before the image size is taken, because the size depends on the grid
    // fields it writes. Host and record then agree by construction, and a test can change one
    // thing and see its effect alone.
    explicit GeometryBench(const StripLayout& r) {
        record = r;
        deriveGrid(&record);
        params.colorMode = 3;
        params.bitDepth = 8;
        params.planeCount = 4;
        params.imageCols = gridImageCols(&record);
        params.imageRows = gridImageRows(&record);
    }
};

TEST(FormatCheckGeometry, EqualImageLeavesResultAlone) {
    for (const GridCase& c : workedGrids) {
        if (c.frames == 0) continue;  // no open leaves such a record
        GeometryBench b(recordOf(c.frames, c.width, c.height, c.lead));
        checkGeometry(&b.state);
        EXPECT_EQ(b.state.result, 0) << c.frames;
        // checkGeometry writes result on a mismatch and otherwise leaves it, so an earlier error
        // passes through. A caller that wants a plain answer must start from 0.
        b.state.result = -77;
        checkGeometry(&b.state);
        EXPECT_EQ(b.state.result, -77) << "untouched, not cleared";
    }
}

TEST(FormatCheckGeometry, EveryDifferenceIsGeometryChanged) {
    const StripLayout r = recordOf(300, 320, 240);
    struct Change { const char* what; void (*apply)(HostParams&); };
    const Change changes[] = {
        {"grey mode", [](HostParams& p) { p.colorMode = 1; }},
        {"16-bit depth", [](HostParams& p) { p.bitDepth = 16; }},
        {"three planes", [](HostParams& p) { p.planeCount = 3; }},
        {"five planes", [](HostParams& p) { p.planeCount = 5; }},
        {"a column more", [](HostParams& p) { ++p.imageCols; }},
        {"a column less", [](HostParams& p) { --p.imageCols; }},
        {"a row more", [](HostParams& p) { ++p.imageRows; }},
        {"a row less", [](HostParams& p) { --p.imageRows; }},
    };
    for (const Change& c : changes) {
        GeometryBench b(r);
        c.apply(b.params);
        checkGeometry(&b.state);
        EXPECT_EQ(b.state.result, ResultGeometryChanged) << c.what;
    }
}

TEST(FormatCheckGeometry, NoRecordOrAnUnsoundOneIsRefused) {
    {
        GeometryBench b(recordOf(300, 320, 240));
        b.params.documentInfo = nullptr;
        checkGeometry(&b.state);
        EXPECT_EQ(b.state.result, ErrBadParameters);
    }
    {
        GeometryBench b(recordOf(300, 320, 240));
        b.master = nullptr;
        checkGeometry(&b.state);
        EXPECT_EQ(b.state.result, ErrBadParameters);
    }
    {
        // The host's image equals what this record gives, so a comparison alone would pass. The
        // record's own soundness has to be checked as well.
        GeometryBench b(recordOf(0, 320, 240));  // grid 1 x 0: an image of 320 x 0
        checkGeometry(&b.state);
        EXPECT_EQ(b.state.result, ErrBadParameters);
    }
    {
        GeometryBench b(recordOf(300, 320, 240));
        b.record.gridColumns = 300;  // a layout whose image would not match its cells
        // Recomputed from the altered record so that both sides agree again, which leaves the grid
        // itself as the reason for the refusal.
        b.params.imageCols = gridImageCols(&b.record);
        checkGeometry(&b.state);
        EXPECT_EQ(b.state.result, ErrBadParameters);
    }
    {
        GeometryBench b(recordOf(10, 0, 240));
        checkGeometry(&b.state);
        EXPECT_EQ(b.state.result, ErrBadParameters);
    }
}

// -------------------------------------------------------------- offsetArea

TEST(ImportOffsetArea, MovesEachEdgeIn16Bits) {
    AreaRect a{240, 330, 480, 650};
    // The second argument moves left and right, the third top and bottom: here 330 + 330 = 660 and
    // 650 + 330 = 980.
    offsetArea(&a, 330, 0);
    EXPECT_EQ(a.top, 240);
    EXPECT_EQ(a.left, 660);
    EXPECT_EQ(a.bottom, 480);
    EXPECT_EQ(a.right, 980);
    offsetArea(&a, -660, 240);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.right, 320);
    EXPECT_EQ(a.top, 480);
    EXPECT_EQ(a.bottom, 720);
    AreaRect w{0, 0, 30000, 32767};
    const int16_t pitch = static_cast<int16_t>(static_cast<uint16_t>(32767 + 10));  // wraps to -32759
    // After this move left is -32759, right is 32767 - 32759 = 8 and bottom is 60000 - 65536 =
    // -5536, less than top. Adding 32759 then brings left to 0 and right to 32767, because both
    // edges wrap by the same amount.
    offsetArea(&w, pitch, 30000);  // the next cell of a single 32767-wide column: wraps, and comes back
    offsetArea(&w, static_cast<int16_t>(-w.left), 0);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.right, 32767);
    EXPECT_EQ(w.top, 30000);
    EXPECT_EQ(w.bottom, static_cast<int16_t>(60000 - 65536));
}

}  // namespace

#endif
