// Why a plan refuses a record: the limit, its field, value and bound, and the
// sentence a host prints, one row per refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "format/strip_plan.h"
#include "strip_cases.h"

namespace {

// Builds one record for each row of a table, plans it as an opened or a stored grid, and compares
// the refusal that comes out and its sentence with the row. recordOf fills the record and applies
// the row's change; the test then picks one of the plan's three refusals by Which. A refusal of
// the plan itself makes the planning call return false, while one for writing or for the magic is
// set beside a plan that succeeded. A last test cuts a sentence to small capacities.
enum class Plan { Opened, Stored };
enum class Which { Plan, Write, Magic };

struct Refusal {
    const char* name;
    Plan plan;
    strip::Trailer t;
    void (*change)(StripLayout&);  // applied after the grid is set
    Which which;
    PlanRefusal refusal;
    const char* field;
    // 64 bits wide, as sizes such as 2160000000 pass INT32_MAX.
    int64_t value, limit;
    const char* sentence;
};

// For rows that need no change: recordOf calls change without a null check.
void none(StripLayout&) {}

// An opened record holds the grid deriveGrid gives; a stored one gets the
// grid its row sets in change, over 100 rows of 3 columns.
StripLayout recordOf(const Refusal& c) {
    StripLayout r{};
    r.magic = StripMagic;
    r.frameCount = c.t.frameCount;
    r.frameWidth = c.t.frameWidth;
    r.frameHeight = c.t.frameHeight;
    r.leadingRows = c.t.leadingRows;
    if (c.plan == Plan::Opened) {
        deriveGrid(&r);
    } else {
        // A sound grid of 300 cells for small strips, so that a row can break a single value of
        // it.
        r.columnGap = 10;
        r.gridRows = 100;
        r.gridColumns = 3;
    }
    // Last, so that a row can spoil a grid that deriveGrid has already set, as NotDerivedGrid does
    // with 99 rows.
    c.change(r);
    return r;
}

class PlanRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(PlanRefusals, NamesTheLimitAndSaysWhy) {
    const Refusal& c = GetParam();
    const StripLayout r = recordOf(c);
    StripPlan plan{};
    const bool planned = c.plan == Plan::Opened ? planOpenedRecord(&r, &plan) : planStoredGrid(&r, &plan);
    EXPECT_EQ(planned, c.which != Which::Plan);
    const PlanLimit& got = c.which == Which::Plan    ? plan.refusal
                           : c.which == Which::Write ? plan.writeRefusal
                                                     : plan.magicRefusal;
    EXPECT_EQ(got.refusal, c.refusal);
    EXPECT_STREQ(got.field, c.field);
    EXPECT_EQ(got.value, c.value);
    EXPECT_EQ(got.limit, c.limit);
    char text[200];
    // The buffer is larger than the longest sentence of the table, so none is cut here and the
    // length returned, without the NUL, equals strlen.
    const int32_t length = refusalSentence(&got, text, sizeof text);
    EXPECT_STREQ(text, c.sentence);
    EXPECT_EQ(length, int32_t(std::strlen(c.sentence)));
    // Only the refusal the row is about.
    if (c.which != Which::Plan) {
        EXPECT_EQ(plan.refusal.refusal, RefusedNothing);
    }
    if (c.which == Which::Write) {
        EXPECT_EQ(planWritable(&plan), c.refusal == RefusedNothing);
    }
    // The magic is judged apart from the plan: a record refused for its sizes still shows no magic
    // refusal, since recordOf set StripMagic.
    if (c.which != Which::Magic) {
        EXPECT_EQ(plan.magicRefusal.refusal, RefusedNothing);
    }
}

// value is what the record came to, and limit the bound it broke or the value expected: 16385 x
// 32767 x 4 = 2147549180 against INT32_MAX for LargeCell. Some rows break more than one rule and
// so fix which is told. LongStrip's 100 grid rows of 30000 would also be too tall, but its 18 x
// 120000000 strip bytes are named; NotDerivedGrid has 297 cells for 300 frames, yet is refused for
// its 99 rows. The last row, with nothing refused, has an empty field and sentence, not null ones.
const Refusal refusals[] = {
    {"NoFrames", Plan::Opened, strip::trailer(0, 320, 240), none, Which::Plan, RefusedNoFrames, "frameCount", 0, 1,
     "a strip of 0 frames holds no image: a strip has at least 1 frame"},
    {"NoFrameWidth", Plan::Stored, strip::trailer(10, 0, 240), none, Which::Plan, RefusedNoFrameWidth,
     "frameWidth", 0, 1, "frames 0 pixels wide hold no pixels: a frame is at least 1 pixel wide"},
    {"EmptyCell", Plan::Opened, strip::trailer(10, 32, 5, -5), none, Which::Plan, RefusedEmptyCell,
     "frameHeight + leadingRows", 0, 1,
     "cells of 0 rows (frameHeight plus leadingRows) hold no pixels: a cell has at least 1 row"},
    {"NegativeCell", Plan::Stored, strip::trailer(10, 32, -250, 10), none, Which::Plan, RefusedEmptyCell,
     "frameHeight + leadingRows", -240, 1,
     "cells of -240 rows (frameHeight plus leadingRows) hold no pixels: a cell has at least 1 row"},
    {"TallCell", Plan::Opened, strip::trailer(10, 32, 29000, 1001), none, Which::Plan, RefusedTallCell,
     "frameHeight + leadingRows", 30001, 30000,
     "cells of 30001 rows (frameHeight plus leadingRows) do not fit in a grid column: a cell has at most 30000 rows"},
    {"LargeCell", Plan::Opened, strip::trailer(1, 32767, 16385), none, Which::Plan, RefusedLargeCell, "cell bytes",
     int64_t(16385) * 32767 * 4, INT32_MAX, "a cell of 2147549180 bytes is too large: a cell has at most 2147483647 bytes"},
    {"LongStrip", Plan::Stored, strip::trailer(18, 1000, 30000), none, Which::Plan, RefusedLongStrip, "strip bytes",
     2160000000, INT32_MAX,
     "the cells take 2160000000 bytes: they must lie within the first 2147483647 bytes of the file"},
    {"NegativeGap", Plan::Stored, strip::trailer(3, 1, 100), [](StripLayout& r) { r.columnGap = -1; }, Which::Plan,
     RefusedNegativeGap, "columnGap", -1, 0,
     "a gap of -1 columns between grid columns is negative: the gap is at least 0"},
    {"NoGridRows", Plan::Stored, strip::trailer(3, 1, 100), [](StripLayout& r) { r.gridRows = 0; }, Which::Plan,
     RefusedNoGridRows, "gridRows", 0, 1, "a grid of 0 rows holds no cells: a grid has at least 1 row"},
    {"NoGridColumns", Plan::Stored, strip::trailer(3, 1, 100), [](StripLayout& r) { r.gridColumns = -2; },
     Which::Plan, RefusedNoGridColumns, "gridColumns", -2, 1,
     "a grid of -2 columns holds no cells: a grid has at least 1 column"},
    {"TooFewCells", Plan::Stored, strip::trailer(5, 1, 100),
     [](StripLayout& r) { r.gridRows = 2, r.gridColumns = 2; }, Which::Plan, RefusedTooFewCells,
     "gridRows x gridColumns", 4, 5, "a grid of 4 cells cannot hold the strip's 5 frames"},
    // A grid column per frame: 2979 gaps and 2980 frames of 1.
    {"WideImage", Plan::Opened, strip::trailer(2980, 1, 30000), none, Which::Plan, RefusedWideImage,
     "image columns", 32770, 32767, "the grid image would be 32770 pixels wide: the host's images are at most 32767"},
    {"TallImage", Plan::Stored, strip::trailer(2, 1, 16384),
     [](StripLayout& r) { r.gridRows = 2, r.gridColumns = 1; }, Which::Plan, RefusedTallImage, "image rows", 32768,
     32767, "the grid image would be 32768 rows tall: the host's images are at most 32767"},
    {"NotDerivedGrid", Plan::Opened, strip::trailer(300, 320, 240), [](StripLayout& r) { r.gridRows = 99; },
     Which::Plan, RefusedNotDerivedGrid, "gridRows", 99, 100,
     "the record's gridRows is 99, not the 100 that an open of its strip lays out"},
    {"ManyFramesToWrite", Plan::Stored, strip::trailer(40000, 1, 1),
     [](StripLayout& r) { r.gridRows = 20000, r.gridColumns = 2; }, Which::Write, RefusedManyFramesToWrite,
     "frameCount", 40000, 32767, "a strip of 40000 frames cannot be saved: the format writes at most 32767"},
    // 32750 cells of 13 x 1261 end at 2147483000; the trailer block adds 832.
    {"LongFile", Plan::Stored, strip::trailer(32750, 13, 1261),
     [](StripLayout& r) { r.gridRows = 23, r.gridColumns = 1424; }, Which::Write, RefusedLongFile, "file bytes",
     2147483832, INT32_MAX,
     "a strip of 2147483832 bytes cannot be saved: the format writes files of at most 2147483647 bytes"},
    {"MagicReversed", Plan::Stored, strip::trailer(300, 320, 240), [](StripLayout& r) { r.magic = 0x6B707154; },
     Which::Magic, RefusedMagic, "magic", 0x6B707154, StripMagic,
     "the record's magic is 0x6B707154, not \"Tqpk\": it does not describe a strip"},
    {"MagicOfAnOpenedRecord", Plan::Opened, strip::trailer(300, 320, 240), [](StripLayout& r) { r.magic = 0; },
     Which::Magic, RefusedMagic, "magic", 0, StripMagic,
     "the record's magic is 0x00000000, not \"Tqpk\": it does not describe a strip"},
    {"Nothing", Plan::Opened, strip::trailer(300, 320, 240), none, Which::Write, RefusedNothing, "", 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Plan, PlanRefusals, ::testing::ValuesIn(refusals), strip::CaseName());

// Text too small for the sentence: cut, NUL-terminated, nothing written past it.
TEST(RefusalSentence, CutsToTheCapacityAndTellsTheFullLength) {
    const PlanLimit limit{RefusedManyFramesToWrite, "frameCount", 40000, 32767};
    const std::string full = "a strip of 40000 frames cannot be saved: the format writes at most 32767";
    // The sentence has 72 characters, so a capacity of 72 loses the last one to the NUL and 73
    // holds it whole. 12 leaves 11 characters, up to the space after "of", and 1 just the NUL.
    for (int32_t capacity : {0, 1, 12, int32_t(full.size()), int32_t(full.size()) + 1}) {
        SCOPED_TRACE(capacity);
        char text[100];
        // A byte written at or past capacity shows as something other than '#'.
        std::memset(text, '#', sizeof text);
        // The full length comes back even when the text is cut, so a caller can tell a cut by a
        // result not below the capacity.
        EXPECT_EQ(refusalSentence(&limit, text, capacity), int32_t(full.size()));
        // At capacity 0 no NUL is written, so text cannot be read as a string.
        if (capacity > 0) {
            EXPECT_EQ(std::string(text), full.substr(0, size_t(capacity - 1)));
        }
        for (size_t i = size_t(capacity); i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << i;
    }
}

}  // namespace
