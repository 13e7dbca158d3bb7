// The grid an open derives and the plan of every size and offset: the worked
// grids and the limits, called directly.
#include <gtest/gtest.h>

#include "format/strip_plan.h"
#include "strip_cases.h"

namespace {

// Turns a strip's trailer into a record, lets deriveGrid fill in the grid or sets one by hand, and
// checks the plan made from it. recordOf leaves junk in the grid fields, derived replaces it
// through deriveGrid, and planOf goes on to the plan that the area and geometry tests use.
// planOpenedRecord accepts just the grid that deriveGrid gives, while planStoredGrid takes another
// one if it is sound. Where a plan is refused, its sizes are not read.
StripLayout recordOf(const strip::Trailer& t) {
    StripLayout r{};
    r.magic = StripMagic;
    r.frameCount = t.frameCount;
    r.frameWidth = t.frameWidth;
    r.frameHeight = t.frameHeight;
    r.leadingRows = t.leadingRows;
    r.columnGap = 0x5555;  // whatever a file holds here, deriveGrid replaces it
    r.gridRows = 0x5555;
    r.gridColumns = 0x5555;
    return r;
}

StripLayout derived(const strip::Trailer& t) {
    StripLayout r = recordOf(t);
    deriveGrid(&r);
    return r;
}

class WorkedGrid : public ::testing::TestWithParam<strip::WorkedGrid> {};

TEST_P(WorkedGrid, DerivedAndPlanned) {
    const strip::WorkedGrid& c = GetParam();
    const StripLayout r = derived(c.trailer());
    EXPECT_EQ(r.columnGap, 10);
    EXPECT_EQ(r.gridColumns, c.gridColumns);
    EXPECT_EQ(r.gridRows, c.gridRows);
    StripPlan plan{};
    ASSERT_TRUE(planOpenedRecord(&r, &plan));
    EXPECT_EQ(plan.imageCols, c.imageCols);
    EXPECT_EQ(plan.imageRows, c.imageRows);
    EXPECT_EQ(plan.columnPitch, c.colPitch);
    EXPECT_EQ(plan.cellBytes, c.cellBytes);
    EXPECT_EQ(plan.readBufferBytes, c.readBufferBytes);
    // Counts the grid's cells, blank ones included, so it can be larger than frameCount.
    EXPECT_EQ(plan.cellCount, c.gridColumns * c.gridRows);
    // A save of the record as the open left it lays it out the same way.
    StripPlan saved{};
    ASSERT_TRUE(planStoredGrid(&r, &saved));
    EXPECT_EQ(saved.imageCols, c.imageCols);
    EXPECT_EQ(saved.imageRows, c.imageRows);
}

INSTANTIATE_TEST_SUITE_P(Plan, WorkedGrid, ::testing::ValuesIn(strip::workedGrids()), strip::CaseName());

class StripLimit : public ::testing::TestWithParam<strip::StripLimit> {};

TEST_P(StripLimit, OpensOnlyWithinTheLimits) {
    const strip::StripLimit& c = GetParam();
    const StripLayout r = derived(c.trailer());
    StripPlan plan{};
    ASSERT_EQ(planOpenedRecord(&r, &plan), c.opens);
    if (!c.opens) return;
    EXPECT_LE(plan.imageCols, 32767);
    // A derived grid stays within 30000 rows, a tighter bound than the 32767 that a stored grid
    // may reach.
    EXPECT_LE(plan.imageRows, 30000);
    EXPECT_LE(int64_t(plan.cellBytes) * c.frames, INT32_MAX);
    const strip::Grid g = strip::expectedGrid(c.trailer());
    EXPECT_EQ(plan.imageCols, g.imageCols);
    EXPECT_EQ(plan.imageRows, g.imageRows);
}

INSTANTIATE_TEST_SUITE_P(Plan, StripLimit, ::testing::ValuesIn(strip::stripLimits()), strip::CaseName());

// deriveGrid (16-bit arithmetic), the plan (checked 32-bit) and the fixture's
// definition (64-bit) agree on every strip of a sweep around the capacity
// boundaries.
TEST(DeriveGrid, AgreesWithTheDefinitionAcrossCapacityBoundaries) {
    // Each height gives a capacity of 30000 / h cells in a grid column: 125 at 240, 124 at 241, 2
    // at 15000 and 1 at 15001.
    const int32_t heights[] = {1, 2, 3, 7, 40, 128, 239, 240, 241, 1000, 7500, 14999, 15000, 15001, 29999, 30000};
    for (int32_t h : heights) {
        const int32_t capacity = 30000 / h;
        // At height 240, 125 frames fill one grid column and 126 need a second. With one cell to a
        // column, 2979 frames make an image 2979 + 2978 x 10 = 32759 wide; another frame would add
        // 11 and pass 32767.
        for (int32_t n : {1, 2, 3, capacity - 1, capacity, capacity + 1, 2 * capacity, 2 * capacity + 1,
                          3 * capacity - 1, 7 * capacity + 3, 1001, 2979}) {
            // capacity - 1 is 0 at heights from 15001 up, and a strip of no frames has no grid to
            // compare.
            if (n < 1) continue;
            const strip::Trailer t = strip::trailer(n, 1, static_cast<int16_t>(h));
            const strip::Grid g = strip::expectedGrid(t);
            const StripLayout r = derived(t);
            StripPlan plan{};
            ASSERT_EQ(planOpenedRecord(&r, &plan), g.imageCols <= 32767) << n << " x " << h;
            if (g.imageCols > 32767) continue;
            EXPECT_EQ(r.gridColumns, g.columns) << n << " x " << h;
            EXPECT_EQ(r.gridRows, g.rows) << n << " x " << h;
            // 751 frames in 2 columns take 376 rows, 752 cells, and leave one blank; a whole blank
            // row would mean a grid row too many.
            EXPECT_LT(int64_t(r.gridRows) * r.gridColumns - n, r.gridColumns) << "blank cells only in the last row";
            EXPECT_EQ(plan.imageRows, g.imageRows) << n << " x " << h;
        }
    }
}

// Values the grid arithmetic cannot carry: deriveGrid must not trap (UBSan
// watches the divisions), and what it leaves is refused.
TEST(DeriveGrid, UnsoundValuesNeitherTrapNorPass) {
    // Cells of 0 rows would make a zero divisor, 32767 + 32767 does not fit in 16 bits, and 32768
    // or 65536 frames of full height need more grid columns than 16 signed bits hold; cut to 16
    // bits, 65536 would even be 0.
    const strip::Trailer cases[] = {
        strip::trailer(5, 10, 0),         strip::trailer(5, 10, 30000, 1), strip::trailer(5, 10, -240),
        strip::trailer(5, 10, 32767, 32767), strip::trailer(-5, 10, 240), strip::trailer(INT32_MIN, 10, 240),
        strip::trailer(INT32_MAX, 1, 30000), strip::trailer(32768, 1, 30000), strip::trailer(65536, 1, 30000),
        strip::trailer(1, 10, -30000),    strip::trailer(0, 10, -1),       strip::trailer(0, 10, 0),
    };
    for (const strip::Trailer& t : cases) {
        const StripLayout r = derived(t);
        StripPlan plan{};
        EXPECT_FALSE(planOpenedRecord(&r, &plan)) << t.frameCount << " x " << t.frameHeight;
    }
}

TEST(PlanOpenedRecord, NeedsTheDerivedGridInTheRecord) {
    const StripLayout r = derived(strip::trailer(300, 320, 240));
    StripPlan plan{};
    ASSERT_TRUE(planOpenedRecord(&r, &plan));
    // Each bad record starts again from the sound one, so a single field differs. A gap of 11 or a
    // fourth column would do for a stored grid; they are refused here because deriveGrid gives 10
    // and 3.
    StripLayout bad = r;
    bad.columnGap = 11;
    EXPECT_FALSE(planOpenedRecord(&bad, &plan));
    bad = r;
    bad.gridRows = 99;
    EXPECT_FALSE(planOpenedRecord(&bad, &plan));
    bad = r;
    bad.gridColumns = 4;
    EXPECT_FALSE(planOpenedRecord(&bad, &plan));
}

// ------------------------------------------------------------ stored grids

struct StoredGrid {
    const char* name;
    strip::Trailer t;
    int16_t gap, rows, cols;
    bool sound;
    int32_t imageCols, imageRows;
};

class StoredGridPlan : public ::testing::TestWithParam<StoredGrid> {};

TEST_P(StoredGridPlan, LaysTheSaveOutByTheRecord) {
    const StoredGrid& c = GetParam();
    StripLayout r = recordOf(c.t);
    r.columnGap = c.gap;
    r.gridRows = c.rows;
    r.gridColumns = c.cols;
    StripPlan plan{};
    ASSERT_EQ(planStoredGrid(&r, &plan), c.sound);
    if (!c.sound) return;
    EXPECT_EQ(plan.imageCols, c.imageCols);
    EXPECT_EQ(plan.imageRows, c.imageRows);
    EXPECT_EQ(plan.columnPitch, c.t.frameWidth + c.gap);
}

// An image is cols frames and cols - 1 gaps wide: 4 x 32 + 3 x 10 = 158 for MoreColumns, and 2 x
// 16380 + 7 = 32767 for the widest that passes. Its height counts spare grid rows too, so
// SpareGridRows is 24000 tall though its three frames fill one row.
const StoredGrid storedGrids[] = {
    {"Derived", strip::trailer(300, 320, 240), 10, 100, 3, true, 980, 24000},
    {"MoreColumns", strip::trailer(300, 32, 240), 10, 75, 4, true, 158, 18000},
    {"OneRow", strip::trailer(3, 1, 12000), 10, 1, 3, true, 23, 12000},
    {"SpareGridRows", strip::trailer(3, 1, 12000), 10, 2, 3, true, 23, 24000},
    {"AnotherGap", strip::trailer(3, 1, 12000), 3, 2, 2, true, 5, 24000},
    {"NoGap", strip::trailer(3, 1, 12000), 0, 2, 2, true, 2, 24000},
    {"TallerThan30000", strip::trailer(2, 5, 16000), 10, 2, 1, true, 5, 32000},
    {"TooFewCells", strip::trailer(5, 1, 100), 10, 2, 2, false, 0, 0},
    {"NoColumns", strip::trailer(3, 1, 100), 10, 3, 0, false, 0, 0},
    {"NoRows", strip::trailer(3, 1, 100), 10, 0, 3, false, 0, 0},
    {"NegativeGap", strip::trailer(3, 1, 100), -1, 1, 3, false, 0, 0},
    {"ImageCols32767", strip::trailer(2, 16380, 10), 7, 1, 2, true, 32767, 10},
    {"ImageCols32768", strip::trailer(2, 16380, 10), 8, 1, 2, false, 0, 0},
    {"ImageRows32768", strip::trailer(2, 1, 16384), 10, 2, 1, false, 0, 0},
    {"GapBeyond16BitImage", strip::trailer(2, 1, 10), 32767, 1, 2, false, 0, 0},
    {"BadStripWhateverTheGrid", strip::trailer(3, 0, 10), 10, 3, 1, false, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Plan, StoredGridPlan, ::testing::ValuesIn(storedGrids), strip::CaseName());

TEST(PlanStoredGrid, WritableNeedsA16BitFrameIndexAndA32BitFile) {
    struct Case { strip::Trailer t; int16_t rows, cols; bool writable; int32_t fileBytes; };
    // A frame of one pixel takes 4 bytes and the end of the file 64 x frameWidth, so 32767 frames
    // make 131132 bytes. In the last two cases a cell has 13 x 1261 x 4 = 65572 bytes: 32749 of
    // them and 832 make 2147418260, and one cell more goes past INT32_MAX.
    for (const Case& c : {Case{strip::trailer(32767, 1, 1), 16384, 2, true, 32767 * 4 + 64},
                          Case{strip::trailer(32768, 1, 1), 16384, 2, false, 0},
                          Case{strip::trailer(32749, 13, 1261), 23, 1424, true, 2147418260},
                          Case{strip::trailer(32750, 13, 1261), 23, 1424, false, 0}}) {
        StripLayout r = recordOf(c.t);
        r.columnGap = 10;
        r.gridRows = c.rows;
        r.gridColumns = c.cols;
        StripPlan plan{};
        // Even a strip that cannot be saved gets a sound plan; planWritable is asked separately.
        ASSERT_TRUE(planStoredGrid(&r, &plan)) << c.t.frameCount;
        EXPECT_EQ(planWritable(&plan), c.writable) << c.t.frameCount;
        if (c.writable) {
            EXPECT_EQ(plan.fileBytes, c.fileBytes) << c.t.frameCount;
        }
    }
}

// ----------------------------------------------------------------- areas

StripPlan planOf(const strip::Trailer& t) {
    const StripLayout r = derived(t);
    StripPlan plan{};
    // EXPECT, as ASSERT returns without a value and does not compile in a function that returns
    // one.
    EXPECT_TRUE(planOpenedRecord(&r, &plan));
    return plan;
}

bool areaIs(const AreaRect& a, int top, int left, int bottom, int right) {
    return a.top == top && a.left == left && a.bottom == bottom && a.right == right;
}

TEST(CellArea, CellsGapsAndBandsOfTheWorkedExamples) {
    const StripPlan big = planOf(strip::trailer(300, 320, 240));
    EXPECT_TRUE(areaIs(cellAreaOf(&big, 0), 0, 0, 240, 320));
    // Cell 4 of 3 columns lies in row 1, column 1: top 240, left 320 + 10 = 330. Cell 299 is in
    // row 99, column 2: top 99 x 240 = 23760, left 2 x 330 = 660.
    EXPECT_TRUE(areaIs(cellAreaOf(&big, 4), 240, 330, 480, 650));
    EXPECT_TRUE(areaIs(cellAreaOf(&big, 299), 23760, 660, 24000, 980));
    EXPECT_TRUE(areaIs(gapAreaBefore(&big, 1), 0, 320, 240, 330));
    EXPECT_TRUE(areaIs(gapAreaBefore(&big, 5), 240, 650, 480, 660));
    // Frames lie one after another in the strip, whatever the grid: 299 x 320 x 240 x 4 bytes.
    EXPECT_EQ(cellRowOffset(&big, 299, 0), 91852800);
    // Below the grid, where the read machine rests: the bottom wraps.
    const StripPlan tall = planOf(strip::trailer(3, 100, 12000));
    // Two cells of 12000 rows go in a column, so cell 4 falls in row 2, past the grid's rows 0 and
    // 1; its bottom, 36000, comes out as -29536.
    EXPECT_TRUE(areaIs(cellAreaOf(&tall, 4), 24000, 0, 24000 + 12000 - 65536, 100));

    // 750 cells fit in a column, so 751 frames make two columns with a pitch of 14. Cell 750 is
    // then the left one of row 375, top 375 x 40 = 15000.
    const StripPlan narrow = planOf(strip::trailer(751, 4, 40));
    EXPECT_TRUE(areaIs(bandAreaOf(&narrow, 750, 0, 16), 15000, 0, 15016, 4));
    EXPECT_TRUE(areaIs(bandAreaOf(&narrow, 1, 32, 16), 32, 14, 40, 18)) << "the last band is cut to the cell";
    EXPECT_EQ(cellRowOffset(&narrow, 1, 32), 640 + 32 * 16);
    // top + bandRows passes 32767 before it is cut to the cell.
    const StripPlan deep = planOf(strip::trailer(1, 1, 29999));
    EXPECT_TRUE(areaIs(bandAreaOf(&deep, 0, 29998, 14999), 29998, 0, 29999, 1));
}

// ---------------------------------------------------------- checkGeometry

struct GeometryChange {
    const char* name;
    int16_t colorMode, bitDepth, planeCount, dCols, dRows;
    bool matches;
};

class Geometry : public ::testing::TestWithParam<GeometryChange> {};

TEST_P(Geometry, ComparesModeDepthPlanesAndSize) {
    const GeometryChange& c = GetParam();
    const StripPlan plan = planOf(strip::trailer(300, 320, 240));
    EXPECT_EQ(checkGeometry(&plan, c.colorMode, c.bitDepth, c.planeCount, int16_t(980 + c.dCols),
                            int16_t(24000 + c.dRows)),
              c.matches);
}

// Each row after the first changes one value, so a comparison left out would fail at least one
// row.
const GeometryChange geometryChanges[] = {
    {"Unchanged", 3, 8, 4, 0, 0, true},      {"GreyMode", 1, 8, 4, 0, 0, false},
    {"Depth16", 3, 16, 4, 0, 0, false},      {"ThreePlanes", 3, 8, 3, 0, 0, false},
    {"FivePlanes", 3, 8, 5, 0, 0, false},    {"AColumnMore", 3, 8, 4, 1, 0, false},
    {"AColumnLess", 3, 8, 4, -1, 0, false},  {"ARowMore", 3, 8, 4, 0, 1, false},
    {"ARowLess", 3, 8, 4, 0, -1, false},
};

INSTANTIATE_TEST_SUITE_P(Plan, Geometry, ::testing::ValuesIn(geometryChanges), strip::CaseName());

}  // namespace
