// A source read ahead on a thread gives the rows of the source it reads, in
// order, whatever the counts asked for, copied or in a buffer of its own; a
// failure of that thread comes out of the call that asks for the rows it could
// not decode, and ending early waits for the thread instead of leaving it
// running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host_error.h"
#include "memory_rows.h"
#include "read_ahead_source.h"

namespace {

constexpr int32_t Rows = 12, Cols = 3;

rows::MemorySource numberedRows(int32_t rowsHeld) {
    rows::MemorySource source;
    source.given = {Cols, Rows, 4};
    for (int32_t i = 0; i < rowsHeld * Cols * 4; ++i) source.bytes.push_back(uint8_t(i * 7 + 1));
    return source;
}

struct Requests {
    const char* name;
    std::vector<int32_t> counts;
};

class ReadAhead : public testing::TestWithParam<Requests> {};

TEST_P(ReadAhead, GivesTheRowsOfItsSourceInOrder) {
    rows::MemorySource source = numberedRows(Rows);
    std::vector<uint8_t> given(source.bytes.size());
    {
        host::ReadAheadSource ahead(source);
        EXPECT_EQ(ahead.shape().rows, Rows);
        size_t at = 0;
        for (int32_t count : GetParam().counts) {
            // Swapped for the rows decoded ahead when it is as large as theirs.
            std::vector<uint8_t> rows(size_t(count) * source.given.rowBytes());
            if (!ahead.swapRows(rows, count)) ahead.getRows(rows.data(), count);
            ASSERT_EQ(rows.size(), size_t(count) * source.given.rowBytes());
            std::copy(rows.begin(), rows.end(), given.begin() + ptrdiff_t(at));
            at += rows.size();
        }
        ASSERT_EQ(at, given.size());
    }
    EXPECT_TRUE(given == source.bytes);
    EXPECT_EQ(source.next, source.bytes.size()) << "rows were decoded beyond the image or twice";
}

const Requests RequestTable[] = {
    {"GridRows", {4, 4, 4}},
    {"LastOneShorter", {5, 5, 2}},
    {"EveryCountDiffers", {3, 5, 1, 3}},
    {"NoneThenAll", {0, 12}},
    {"RowByRow", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Counts, ReadAhead, testing::ValuesIn(RequestTable),
                         [](const testing::TestParamInfo<Requests>& info) { return std::string(info.param.name); });

TEST(ReadAheadFailure, ComesOutOfTheCallForTheRowsItCouldNotDecode) {
    rows::MemorySource source = numberedRows(8);  // rows 8 to 11 are missing
    std::vector<uint8_t> given(size_t(Rows) * source.given.rowBytes());
    host::ReadAheadSource ahead(source);
    ahead.getRows(given.data(), 4);
    ahead.getRows(given.data() + 4 * source.given.rowBytes(), 4);  // the thread fails on rows 8 to 11 meanwhile
    EXPECT_TRUE(std::equal(source.bytes.begin(), source.bytes.end(), given.begin()));
    std::vector<uint8_t> rows(4 * source.given.rowBytes());
    for (bool swapping : {true, false}) {
        try {
            if (!swapping) ahead.getRows(rows.data(), 4);
            else if (!ahead.swapRows(rows, 4)) ADD_FAILURE() << "the rows were refused, not their failure";
            FAIL() << "rows that could not be decoded were given, swapping " << swapping;
        } catch (const host::HostError& e) {
            EXPECT_STREQ(e.what(), "the test source has no more rows");
        }
    }
}

// Takes its time over every call and tells how many it began and ended, so
// that the source read ahead can be destroyed while its thread is decoding.
struct SlowSource : rows::MemorySource {
    std::atomic<int> begun{0}, ended{0};
    void getRows(uint8_t* rows, int32_t count) override {
        ++begun;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        MemorySource::getRows(rows, count);
        ++ended;
    }
};

TEST(ReadAheadFailure, EndingEarlyWaitsForTheRowsBeingDecoded) {
    SlowSource source;
    static_cast<rows::MemorySource&>(source) = numberedRows(Rows);
    std::vector<uint8_t> given(4 * source.given.rowBytes());
    {
        host::ReadAheadSource ahead(source);
        ahead.getRows(given.data(), 4);
        for (int wait = 0; source.begun < 2 && wait < 500; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(source.begun, 2) << "the thread never began on the next rows";
    }
    EXPECT_EQ(source.ended, 2) << "the source read ahead was gone before its thread had ended";
}

}  // namespace
