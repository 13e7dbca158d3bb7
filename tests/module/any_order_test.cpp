// Careless hosts: every pair of selectors, in either order and twice over,
// with every kind of documentInfo. Each call does its job or refuses with a
// code; none reads through null or writes outside what the host lent (the
// sanitizers watch the native run), and the finish selectors give back every
// buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "host_steps.h"
#include "strip_cases.h"
#include "window_watcher.h"

namespace {

enum class Record { None, Emptied, Opened, Unsound };

struct Variant {
    const char* name;
    Record record;
};

class AnyOrder : public ::testing::TestWithParam<Variant> {};

TEST_P(AnyOrder, EveryPairOfSelectors) {
    const strip::Trailer t = strip::trailer(5, 5, 7500);  // two grid columns, a blank cell
    const strip::Grid g = strip::expectedGrid(t);
    host::WindowWatcher watcher;  // closes the message a changed geometry shows
    steps::Session s;
    s.make(t);
    for (int32_t first = SelReadPrepare; first <= SelWriteFinish; ++first)
        for (int32_t second = SelReadPrepare; second <= SelWriteFinish; ++second) {
            SCOPED_TRACE(::testing::Message() << first << " then " << second);
            s.h.beginOperation();
            s.h.openFile(s.path, false);
            HostParams& p = s.h.params();
            p.colorMode = 3, p.bitDepth = 8, p.planeCount = 4;
            p.imageCols = static_cast<int16_t>(g.imageCols), p.imageRows = static_cast<int16_t>(g.imageRows);
            if (GetParam().record != Record::None) {
                p.documentInfo = s.h.newHandle(36);
                std::array<uint8_t, 36> record = strip::layoutRecord(t, int16_t(g.rows), int16_t(g.columns));
                if (GetParam().record == Record::Unsound) record[24] = 0;  // no grid columns
                std::memcpy(*p.documentInfo, record.data(), 36);
                if (GetParam().record == Record::Emptied) *p.documentInfo = nullptr;
            }
            for (int32_t selector : {first, second, second, first, second})
                s.call(selector);
            s.call(SelReadFinish);
            EXPECT_TRUE(s.h.guardsIntact());
            EXPECT_EQ(s.h.buffersHeld(), 0);
        }
}

const Variant variants[] = {
    {"NoRecord", Record::None},
    {"EmptiedHandle", Record::Emptied},
    {"OpenedRecord", Record::Opened},
    {"UnsoundRecord", Record::Unsound},
};

INSTANTIATE_TEST_SUITE_P(Records, AnyOrder, ::testing::ValuesIn(variants), strip::CaseName());

}  // namespace
