// An encoder written behind on a thread takes the rows in the order they were
// handed over, swapped or copied, and gives back buffers of the caller's size;
// a failed write comes out of the caller's next call with the inner sink's own
// exception, and nothing is written after it.
#include <gtest/gtest.h>

#include "host_error.h"
#include "memory_rows.h"
#include "write_behind_sink.h"

namespace {

// Hands numbered rows to a WriteBehindSink around an in-memory sink, then compares what reached
// the inner sink with the same rows as one run. One suite mixes swapped and copied handovers,
// another makes the inner sink throw at its second write, and a last test ends the sink without
// finish. The inner sink is declared outside the block that holds the WriteBehindSink, so it
// outlives it, and its rows are looked at after that block has closed.
constexpr int32_t Cols = 3;
const host::ImageShape Shape{Cols, 12, 4};

// The rows first to first + count - 1, each byte telling its row and place.
std::vector<uint8_t> numberedRows(int32_t first, int32_t count, int32_t bufferRows) {
    // Rows past count keep 0xEE, so a sink that wrote the whole buffer instead of count rows would
    // leave these bytes in the inner sink.
    std::vector<uint8_t> rows(size_t(bufferRows) * Shape.rowBytes(), 0xEE);
    // A value comes from the byte's place in the whole image, not in this buffer, so adjoining
    // pieces join up to the same bytes as numberedRows(0, 12, 12).
    for (size_t i = 0; i < size_t(count) * Shape.rowBytes(); ++i)
        rows[i] = uint8_t(size_t(first) * Shape.rowBytes() + i + 1);
    return rows;
}

struct Handover {
    int32_t count;
    int32_t bufferRows;  // 0: copied by putRows
};

struct Sequence {
    const char* name;
    std::vector<Handover> handovers;
};

class WriteBehind : public testing::TestWithParam<Sequence> {};

TEST_P(WriteBehind, WritesTheRowsInTheOrderHandedOver) {
    rows::MemorySink inner;
    std::vector<int32_t> counts;
    {
        host::WriteBehindSink behind(inner);
        behind.begin(Shape);
        int32_t next = 0;
        for (const Handover& h : GetParam().handovers) {
            if (h.bufferRows == 0) {
                // This buffer dies with the iteration, so the sink has to be done with the pointer
                // by the time putRows returns.
                const std::vector<uint8_t> rows = numberedRows(next, h.count, h.count);
                behind.putRows(rows.data(), h.count);
            } else {
                std::vector<uint8_t> rows = numberedRows(next, h.count, h.bufferRows);
                ASSERT_TRUE(behind.swapRows(rows, h.count));
                EXPECT_EQ(rows.size(), size_t(h.bufferRows) * Shape.rowBytes()) << "a buffer of another size came back";
            }
            next += h.count;
            counts.push_back(h.count);
        }
        ASSERT_EQ(next, Shape.rows);
        behind.finish();
        EXPECT_TRUE(inner.finished);
    }
    EXPECT_EQ(inner.counts, counts);
    EXPECT_EQ(inner.bytes, numberedRows(0, Shape.rows, Shape.rows));
}

// The counts of each sequence add up to the 12 rows of Shape, such as 4 + 1 + 3 + 4 in the fourth;
// the test asserts the sum before it calls finish.
const Sequence SequenceTable[] = {
    {"GridRowsSwapped", {{4, 4}, {4, 4}, {4, 4}}},
    {"LastOneShorterInABufferAsLarge", {{5, 5}, {5, 5}, {2, 5}}},
    {"BuffersOfChangingSize", {{2, 2}, {6, 6}, {4, 4}}},
    {"CopiedBetweenSwapped", {{4, 4}, {1, 0}, {3, 4}, {4, 0}}},
    {"CopiedOnly", {{6, 0}, {6, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Handovers, WriteBehind, testing::ValuesIn(SequenceTable),
                         [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// Fails on its failAt'th putRows, as a full disk would, with the file's name.
struct FailingSink : rows::MemorySink {
    size_t failAt = 0;
    void putRows(const uint8_t* rows, int32_t count) override {
        // counts has one entry for each earlier write, so with failAt 1 the first write passes and
        // the second throws. The -1 marks the attempt and moves the size past failAt: a retry
        // would go through and show as a third entry.
        if (counts.size() == failAt) {
            counts.push_back(-1);
            throw host::HostError("grid.pam: cannot be written: no space left on the device");
        }
        MemorySink::putRows(rows, count);
    }
    void finish() override {
        ADD_FAILURE() << "finished after a failed write";
        MemorySink::finish();
    }
};

enum class NextCall { Swap, Copy, Finish };

class WriteBehindFailure : public testing::TestWithParam<NextCall> {};

TEST_P(WriteBehindFailure, ComesOutOfTheNextCallAndOfEveryOneAfter) {
    FailingSink inner;
    inner.failAt = 1;
    {
        host::WriteBehindSink behind(inner);
        behind.begin(Shape);
        for (int32_t first : {0, 4}) {
            std::vector<uint8_t> rows = numberedRows(first, 4, 4);
            ASSERT_TRUE(behind.swapRows(rows, 4));  // the second fails on the thread
        }
        // The second round checks that the exception is kept and thrown again, not given out once.
        for (int call = 0; call < 2; ++call) {
            std::vector<uint8_t> rows = numberedRows(8, 4, 4);
            try {
                switch (GetParam()) {
                case NextCall::Swap: behind.swapRows(rows, 4); break;
                case NextCall::Copy: behind.putRows(rows.data(), 4); break;
                case NextCall::Finish: behind.finish(); break;
                }
                ADD_FAILURE() << "call " << call << " after a failed write succeeded";
            } catch (const host::HostError& e) {
                EXPECT_STREQ(e.what(), "grid.pam: cannot be written: no space left on the device");
            }
        }
    }
    EXPECT_EQ(inner.counts, (std::vector<int32_t>{4, -1})) << "the write was tried again, or rows went after it";
    EXPECT_FALSE(inner.finished);
}

// In the order of NextCall, whose value is the index.
const char* const CallNames[] = {"Swap", "Copy", "Finish"};

INSTANTIATE_TEST_SUITE_P(EachCall, WriteBehindFailure, testing::Values(NextCall::Swap, NextCall::Copy, NextCall::Finish),
                         [](const testing::TestParamInfo<NextCall>& info) { return std::string(CallNames[int(info.param)]); });

TEST(WriteBehindEnd, ALeftRunWaitsForTheRowsOnTheirWay) {
    rows::MemorySink inner;
    {
        host::WriteBehindSink behind(inner);
        behind.begin(Shape);
        std::vector<uint8_t> rows = numberedRows(0, 4, 4);
        ASSERT_TRUE(behind.swapRows(rows, 4));
    }  // a cancel: ended without finish
    // The destructor has to let the four rows through before it returns, but must not finish the
    // inner sink.
    EXPECT_EQ(inner.bytes, numberedRows(0, 4, 4));
    EXPECT_FALSE(inner.finished);
}

}  // namespace
