// The window's own rules, on a small image: pieces go forward a grid row at a
// time, and anything behind or across the window is refused with its reason.
#include <gtest/gtest.h>

#include <numeric>
#include <tuple>

#include "layout_bytes.h"
#include "memory_rows.h"
#include "pieces.h"
#include "strip_builder.h"

namespace {

// 3 grid rows of 4 rows (cells of 3 + 1 leading), 2 pixels wide.
host::Document smallGrid() {
    // Only the description is set; pixels stay empty, since the stores and feeds take the bytes
    // from pieces, sinks and sources. The 12 rows have to equal 3 grid rows of 3 + 1.
    host::Document doc;
    doc.cols = 2;
    doc.rows = 12;
    doc.documentInfo = openedLayout(strip::trailer(3, 2, 3, 1), 3, 1);
    return doc;
}

// Rows of the small grid: 2 pixels of 4 bytes make the 8 bytes a row.
std::vector<uint8_t> rowsOf(int32_t count, uint8_t value) { return std::vector<uint8_t>(size_t(count) * 8, value); }

// The rows live only until this returns, so whatever reaches the sink later must have been copied
// by the store.
bool put(host::ImageStore& store, int32_t top, int32_t bottom, uint8_t value, std::string* why) {
    std::vector<uint8_t> rows = rowsOf(bottom - top, value);
    return store.put(pieces::fullWidth(top, bottom, 2, rows.data()), why);
}

void fill(host::ImageStore& store, int32_t top, int32_t bottom, uint8_t value) {
    std::string why;
    EXPECT_TRUE(put(store, top, bottom, value, &why)) << why;
}

TEST(WindowStore, SendsEachGridRowWhenThePiecesMoveOnAndZerosForRowsNeverFilled) {
    rows::MemorySink sink;
    host::WindowStore store(sink);
    store.begin(smallGrid());
    fill(store, 0, 4, 1);
    // Overwrites rows 1 and 2 and leaves rows 0 and 3 at 1, so a later piece wins only where it
    // lies.
    fill(store, 1, 3, 2);  // another piece of the same grid row
    EXPECT_TRUE(sink.counts.empty()) << "nothing goes out while the grid row may still change";
    // Moving from grid row 0 to 2 sends two blocks of 4 rows: the held one and the skipped one.
    // The third has no successor to push it out and waits for finish.
    fill(store, 8, 12, 3);  // grid row 1 is skipped: it goes out as zeros
    EXPECT_EQ(sink.counts, (std::vector<int32_t>{4, 4}));
    store.finish();
    EXPECT_EQ(sink.counts, (std::vector<int32_t>{4, 4, 4}));
    EXPECT_TRUE(sink.finished);

    // Row 0 of ones, rows 1 to 2 of twos, row 3 of ones, 4 rows of zeros and 4 of threes: 12 rows,
    // 96 bytes.
    std::vector<uint8_t> expected = rowsOf(1, 1);
    for (auto part : {rowsOf(2, 2), rowsOf(1, 1), rowsOf(4, 0), rowsOf(4, 3)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(sink.bytes, expected);
}

TEST(WindowStore, AnOpenOfNothingButItsDescriptionStillWritesEveryRow) {
    rows::MemorySink sink;
    host::WindowStore store(sink);
    store.begin(smallGrid());
    store.finish();
    EXPECT_EQ(sink.bytes, std::vector<uint8_t>(12 * 8, 0));
}

// A grid row's buffer holds an earlier grid row's bytes: written behind, the
// one the thread wrote two grid rows before; at once, the last. Rows never
// filled, and what lies beside and between pieces that leave holes, must still
// go out as zeros.
struct Unfilled {
    const char* name;
    // Called once grid rows 0 and 1 are filled, so its first piece is what moves the window on to
    // rows 8 to 11.
    void (*fillGridRow2)(host::ImageStore& store);
    std::vector<uint8_t> gridRow2;  // its 4 rows of 2 pixels, as sent
};

const Unfilled UnfilledRows[] = {
    {"RowsNeverFilled", [](host::ImageStore& store) { fill(store, 9, 11, 3); },
     {0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
    // The left pixel of rows 8 and 10 to 11, the right one of row 9.
    {"HolesBesideAndBetweenPieces",
     [](host::ImageStore& store) {
         // More bytes than the one-pixel pieces read: the left ones take 4 bytes for row 8, then 8
         // for rows 10 and 11, each from the start of the buffer.
         std::vector<uint8_t> left = rowsOf(3, 3), right = rowsOf(1, 4);
         std::string why;
         host::Piece piece = pieces::fullWidth(8, 9, 1, left.data());
         EXPECT_TRUE(store.put(piece, &why)) << why;
         // Columns, buffer and the stride of 4 bytes carry over from the piece for row 8.
         piece.top = 10, piece.bottom = 12;
         EXPECT_TRUE(store.put(piece, &why)) << why;
         piece = pieces::fullWidth(9, 10, 2, right.data());
         // With right still 2, only column 1 is covered. The buffer starts at that pixel, so a row
         // takes 4 bytes instead of the 8 that fullWidth set.
         piece.left = 1, piece.rowStride = 4;
         EXPECT_TRUE(store.put(piece, &why)) << why;
     },
     {3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 3, 3, 3, 3, 0, 0, 0, 0, 3, 3, 3, 3, 0, 0, 0, 0}},
};

class WindowStoreZeros : public ::testing::TestWithParam<std::tuple<Unfilled, bool>> {};

TEST_P(WindowStoreZeros, WhatNoPieceFilledGoesOutAsZeros) {
    const auto& [unfilled, behind] = GetParam();
    rows::MemorySink sink;
    {
        host::WindowMemory memory;
        memory.writeBehind = behind;
        host::WindowStore store(sink, memory);
        store.begin(smallGrid());
        fill(store, 0, 4, 1);
        // Ones and twos differ from each other and from zero, so bytes left over in grid row 2
        // would show, and their value would tell which earlier grid row they came from.
        fill(store, 4, 8, 2);
        unfilled.fillGridRow2(store);
        store.finish();
    }
    std::vector<uint8_t> expected;
    for (auto part : {rowsOf(4, 1), rowsOf(4, 2), unfilled.gridRow2})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(sink.bytes, expected);
    EXPECT_EQ(sink.counts, (std::vector<int32_t>{4, 4, 4}));
    EXPECT_TRUE(sink.finished);
}

// Each way of filling runs with both settings, giving names such as RowsNeverFilledWrittenBehind;
// gtest needs them unique.
INSTANTIATE_TEST_SUITE_P(GridRow2, WindowStoreZeros, ::testing::Combine(::testing::ValuesIn(UnfilledRows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Unfilled, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WrittenBehind" : "WrittenAtOnce");
                         });

struct Refusal {
    const char* name;
    // The bottom is exclusive while the reason names the last row: 3 and 5 read as rows 3 to 4,
    // which lie in grid rows 3 / 4 = 0 and 4 / 4 = 1.
    int32_t top, bottom;
    const char* reason;
};

// After rows 4 to 7 (grid row 1) are held.
const Refusal Refusals[] = {
    {"Behind", 0, 4, "the module went back to rows 0 to 3 after the host had moved on to rows 4 to 7"},
    {"PartlyBehind", 3, 5, "the module named rows 3 to 4, which span two grid rows of 4 rows"},
    {"AcrossTheNext", 6, 9, "the module named rows 6 to 8, which span two grid rows of 4 rows"},
};

class WindowRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(WindowRefuses, StoreAndFeedAlike) {
    const Refusal& r = GetParam();
    rows::MemorySink sink;
    host::WindowStore store(sink);
    store.begin(smallGrid());
    fill(store, 4, 8, 9);
    std::string why;
    EXPECT_FALSE(put(store, r.top, r.bottom, 1, &why));
    // Finding the reason at position 0 checks only how the text starts; more may follow it.
    EXPECT_EQ(why.rfind(r.reason, 0), 0u) << why;
    EXPECT_TRUE(put(store, 4, 8, 9, &why)) << "a refusal does not move the window";

    rows::MemorySource source;
    source.given = host::shapeOf(smallGrid());
    source.bytes.resize(12 * 8);
    // Each byte equals its offset, 0 to 95 without wrapping, so one value tells which row was
    // given: row 4 starts at 4 * 8 = 32.
    std::iota(source.bytes.begin(), source.bytes.end(), uint8_t(0));
    host::WindowFeed feed(source);
    feed.begin(smallGrid());
    std::vector<uint8_t> held = rowsOf(4, 0);
    ASSERT_TRUE(feed.get(pieces::fullWidth(4, 8, 2, held.data()), &why)) << why;
    EXPECT_EQ(held[0], 32) << "row 4 begins at byte 32";
    // The store's refusal left its reason here, and it could otherwise pass for the feed's.
    why.clear();
    EXPECT_FALSE(feed.get(pieces::fullWidth(r.top, r.bottom, 2, held.data()), &why));
    EXPECT_EQ(why.rfind(r.reason, 0), 0u) << why;
}

INSTANTIATE_TEST_SUITE_P(Pieces, WindowRefuses, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(WindowFeed, DecodesAGridRowOnlyWhenItIsAskedForAndRefusesAnImageOfAnotherSize) {
    rows::MemorySource source;
    source.given = host::shapeOf(smallGrid());
    source.bytes.assign(12 * 8, 7);
    host::WindowFeed feed(source);
    feed.begin(smallGrid());
    // The first grid row is taken by begin itself, before a piece is asked for.
    EXPECT_EQ(source.counts, (std::vector<int32_t>{4}));
    std::string why;
    std::vector<uint8_t> held = rowsOf(3, 0);
    ASSERT_TRUE(feed.get(pieces::fullWidth(0, 2, 2, held.data()), &why)) << why;
    // Rows come from the source in order only, so reaching row 9 also takes grid row 1, which no
    // piece wanted: two more calls of 4.
    ASSERT_TRUE(feed.get(pieces::fullWidth(9, 12, 2, held.data()), &why)) << why;
    EXPECT_EQ(source.counts, (std::vector<int32_t>{4, 4, 4}));

    rows::MemorySource wider;
    // This source has no bytes. Asking it for rows before comparing the sizes would fail with the
    // source's own message, not the one expected below.
    wider.given = source.given;
    wider.given.cols = 3;
    host::WindowFeed mismatched(wider);
    try {
        mismatched.begin(smallGrid());
        FAIL() << "a feed took an image of another size";
    } catch (const host::HostError& e) {
        EXPECT_STREQ(e.what(), "the image holds 3 x 12 x 4 samples where the document describes 2 x 12 x 4");
    }
}

TEST(WindowStore, RefusesALayoutWithoutGridRows) {
    host::Document doc = smallGrid();
    rows::MemorySink sink;
    host::WindowStore store(sink);
    doc.documentInfo.reset();
    EXPECT_THROW(store.begin(doc), host::HostError);
    // A layout is present again, but cells of 0 + 0 rows give grid rows no height to divide the 12
    // rows by.
    doc.documentInfo = openedLayout(strip::trailer(3, 2, 0, 0), 3, 1);
    EXPECT_THROW(store.begin(doc), host::HostError);
}

}  // namespace
