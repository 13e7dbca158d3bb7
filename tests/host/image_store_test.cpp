// The window of one grid row against the whole image, through the real module:
// the same bytes in both directions, each grid row in one call.
#include <gtest/gtest.h>

#include "layout_bytes.h"
#include "memory_rows.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

struct GridCase {
    const char* name;
    strip::Trailer t;
};

// Strips as a save records them, so that an open and a save give the same file.
strip::Trailer saved(int32_t frames, int16_t width, int16_t height, int16_t leading) {
    strip::Trailer t = strip::trailer(frames, width, height, leading);
    const strip::Grid grid = strip::expectedGrid(t);
    t.columnGap = 10;
    t.gridRows = int16_t(grid.rows);
    t.gridColumns = int16_t(grid.columns);
    return t;
}

const GridCase Grids[] = {
    {"OneColumn", saved(5, 4, 3, 2)},
    {"TwoRowsOneBlank", saved(3, 6, 12000, 0)},
    {"ThreeRowsTwoBlanksLeadingRows", saved(7, 5, 9000, 1000)},
    {"ManyRowsNoBlank", saved(60, 3, 1000, 0)},  // 2 columns of 30
    {"SingleFrame", saved(1, 7, 5, 1)},
};

class WindowAgainstWhole : public ::testing::TestWithParam<GridCase> {
protected:
    host::TestHost h{testModule()};
    strip::TempFiles files;
};

TEST_P(WindowAgainstWhole, OpenGivesTheWholeImageAGridRowPerCall) {
    const strip::Trailer& t = GetParam().t;
    const std::string path = files.path("strip.rpk");
    strip::writeStrip(path, t);
    host::Document whole;
    ASSERT_EQ(h.open(path, whole), 0);

    host::Document streamed;
    rows::MemorySink sink;
    host::WindowStore store(sink);
    ASSERT_EQ(h.open(path, streamed, store), 0);
    EXPECT_TRUE(sink.finished);
    EXPECT_TRUE(streamed.pixels.empty()) << "a streamed open keeps no image in the document";
    EXPECT_EQ(sink.shape.cols, whole.cols);
    EXPECT_EQ(sink.shape.rows, whole.rows);
    EXPECT_TRUE(sink.bytes == whole.pixels) << "the window gave other bytes than the whole image";
    EXPECT_TRUE(sink.bytes == strip::expectedImage(t));
    const strip::Grid grid = strip::expectedGrid(t);
    EXPECT_EQ(sink.counts, std::vector<int32_t>(size_t(grid.rows), strip::cellHeight(t)));
    EXPECT_EQ(streamed.documentInfo, whole.documentInfo);
    EXPECT_EQ(streamed.cellPitch, whole.cellPitch);
    EXPECT_EQ(h.buffersHeld(), 0);
}

TEST_P(WindowAgainstWhole, SaveWritesTheSameFileFromAGridRowAtATime) {
    const strip::Trailer& t = GetParam().t;
    const std::string original = files.path("original.rpk"), fromWhole = files.path("whole.rpk"),
                      fromWindow = files.path("window.rpk");
    strip::writeStrip(original, t);
    host::Document doc;
    ASSERT_EQ(h.open(original, doc), 0);
    ASSERT_EQ(h.save(doc, fromWhole), 0);

    rows::MemorySource source = rows::sourceOf(doc);
    host::Document described = doc;
    described.pixels.clear();
    host::WindowFeed feed(source);
    ASSERT_EQ(h.save(described, feed, fromWindow), 0);
    EXPECT_TRUE(strip::readFile(fromWindow) == strip::readFile(fromWhole));
    EXPECT_TRUE(strip::readFile(fromWindow) == strip::readFile(original));
    const strip::Grid grid = strip::expectedGrid(t);
    EXPECT_EQ(source.counts, std::vector<int32_t>(size_t(grid.rows), strip::cellHeight(t)));
    EXPECT_EQ(h.buffersHeld(), 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, WindowAgainstWhole, ::testing::ValuesIn(Grids),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// A store that refuses the Nth piece, as a window refuses one it does not hold.
struct RefusingStore : host::ImageStore {
    host::Document doc;
    host::WholeImage whole{doc};
    int refuseAt, pieces = 0;
    explicit RefusingStore(int n) : refuseAt(n) {}
    void begin(const host::Document& d) override {
        doc = d;
        whole.begin(d);
    }
    host::ImageShape shape() const override { return whole.shape(); }
    bool put(const host::Piece& piece, std::string* why) override {
        if (++pieces == refuseAt) {
            *why = "the store refuses piece " + std::to_string(pieces);
            return false;
        }
        return whole.put(piece, why);
    }
    void finish() override {}
};

struct RefusingFeed : host::ImageFeed {
    const host::Document& doc;
    host::WholeImageFeed whole{doc};
    int refuseAt, pieces = 0;
    RefusingFeed(const host::Document& d, int n) : doc(d), refuseAt(n) {}
    void begin(const host::Document&) override {}
    host::ImageShape shape() const override { return whole.shape(); }
    bool get(const host::Piece& piece, std::string* why) override {
        if (++pieces == refuseAt) {
            *why = "the feed refuses piece " + std::to_string(pieces);
            return false;
        }
        return whole.get(piece, why);
    }
};

// The host stops the module by finishing the operation, then throws the reason.
TEST(HostStops, ARefusedPieceEndsTheOpenWithItsFinishAndThrowsTheReason) {
    strip::TempFiles files;
    const std::string path = files.path("strip.rpk");
    strip::writeStrip(path, saved(7, 5, 9000, 1000));
    host::TestHost h(testModule());
    host::Document doc;
    RefusingStore store(3);
    try {
        h.open(path, doc, store);
        FAIL() << "the open went on past a refused piece";
    } catch (const host::HostError& e) {
        EXPECT_STREQ(e.what(), "the store refuses piece 3");
    }
    EXPECT_EQ(h.log.calls.back().selector, SelReadFinish);
    EXPECT_EQ(h.buffersHeld(), 0);
    EXPECT_FALSE(doc.documentInfo) << "a stopped open leaves no layout record";

    // The next operation starts clean.
    host::Document again;
    EXPECT_EQ(h.open(path, again), 0);
}

TEST(HostStops, ARefusedBandEndsTheSaveWithItsFinishAndThrowsTheReason) {
    strip::TempFiles files;
    const std::string original = files.path("original.rpk"), target = files.path("target.rpk");
    strip::writeStrip(original, saved(7, 5, 9000, 1000));
    host::TestHost h(testModule());
    host::Document doc;
    ASSERT_EQ(h.open(original, doc), 0);
    RefusingFeed feed(doc, 2);
    try {
        h.save(doc, feed, target);
        FAIL() << "the save went on past a refused band";
    } catch (const host::HostError& e) {
        EXPECT_STREQ(e.what(), "the feed refuses piece 2");
    }
    EXPECT_EQ(h.log.calls.back().selector, SelWriteFinish);
    EXPECT_EQ(h.buffersHeld(), 0);
}

// A save decides by its own state whether the write started: a refused check
// never reaches WriteStart, so no WriteFinish follows.
TEST(HostStops, ASaveRefusedBeforeItsWriteStartSendsNoWriteFinish) {
    strip::TempFiles files;
    host::TestHost h(testModule());
    host::Document foreign;  // no layout record: the save check refuses it
    foreign.rows = 2;
    foreign.cols = 2;
    foreign.pixels.assign(16, 0);
    EXPECT_NE(h.save(foreign, files.path("never.rpk")), 0);
    for (const host::CallRecord& call : h.log.calls) EXPECT_LT(call.selector, SelWritePrepare);
}

TEST(HostStops, AnImageTooLargeForTheWholeStoreIsRefusedBeforeAnyPiece) {
    // 32767 x 30000 RGBA is more than a 32-bit process can address: one frame
    // of 32767 x 15000 above a blank cell. The window of a grid row is half
    // of it, so it goes to a file.
    host::Document doc;
    doc.cols = 32767;
    doc.rows = 30000;
    doc.documentInfo = openedLayout(strip::trailer(1, 32767, 15000), 2, 1);
    // A 64-bit process may hold it: only the spill is checked there.
    if (sizeof(void*) == 4) {
        host::WholeImage whole(doc);
        try {
            whole.begin(doc);
            ADD_FAILURE() << "a 32-bit store held 3.9 GB";
        } catch (const host::HostError& e) {
            EXPECT_NE(std::string(e.what()).find("32767 x 30000 pixels (3749 MiB)"), std::string::npos) << e.what();
        }
    }
    rows::MemorySink sink;
    host::WindowStore store(sink);
    store.begin(doc);
    EXPECT_TRUE(store.spills());
}

}  // namespace
