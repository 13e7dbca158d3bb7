// A window whose grid row goes to a temporary file, against the whole image:
// the same bytes in both directions, whatever shape a piece has, within its
// memory budget, and the file gone afterwards. A tiny budget makes small
// strips spill.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "layout_bytes.h"
#include "memory_rows.h"
#include "pieces.h"
#include "strip_builder.h"
#include "test_host.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

namespace fs = std::filesystem;

// A folder of its own for the temporary files, to see that none is left.
struct SpillFolder {
    strip::TempFiles files;
    std::string path = files.path("spill");
    SpillFolder() { fs::create_directories(path); }
    ~SpillFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    bool empty() const { return fs::is_empty(path); }
    host::WindowMemory memory(size_t budget) const { return host::WindowMemory{budget, path}; }
};

struct SpillCase {
    const char* name;
    strip::Trailer t;
    size_t budget;
};

const SpillCase Spills[] = {
    {"OneColumnLeadingRowsRowAtATime", strip::savedTrailer(5, 4, 3, 2), 1},
    {"TwoRowsOneBlank", strip::savedTrailer(3, 6, 12000, 0), 4096},
    {"ThreeRowsTwoBlanksLeadingRows", strip::savedTrailer(7, 5, 9000, 1000), 16384},
    {"ManyRowsNoBlank", strip::savedTrailer(60, 3, 1000, 0), 2000},
    {"OneFramePerGridColumn", strip::savedTrailer(4, 3, 15001, 0), 4096},
    {"OneFramePerGridColumnLeadingRowsOneBlank", strip::savedTrailer(3, 2, 20000, 10000), 8000},
    {"SingleFrame", strip::savedTrailer(1, 7, 5, 1), 1},
};

// Calls of counts rows each, where no call may hold more rows than the budget
// (one at least) nor reach across a grid row.
void expectBlocks(const std::vector<int32_t>& counts, const strip::Trailer& t, size_t budget) {
    const strip::Grid grid = strip::expectedGrid(t);
    const size_t rowBytes = size_t(grid.imageCols) * 4;
    const int32_t height = strip::cellHeight(t);
    int32_t done = 0;
    for (int32_t count : counts) {
        EXPECT_LE(size_t(count), std::max<size_t>(1, budget / rowBytes)) << "a block beyond the budget";
        EXPECT_EQ(done / height, (done + count - 1) / height) << "a block across grid rows at row " << done;
        done += count;
    }
    EXPECT_EQ(done, grid.imageRows);
}

class SpilledWindowAgainstWhole : public ::testing::TestWithParam<SpillCase> {
protected:
    host::TestHost h{testModule()};
    strip::TempFiles files;
    SpillFolder folder;
};

TEST_P(SpilledWindowAgainstWhole, OpenGivesTheWholeImage) {
    const SpillCase& c = GetParam();
    const std::string path = files.path("strip.rpk");
    strip::writeStrip(path, c.t);
    host::Document whole;
    ASSERT_EQ(h.open(path, whole), 0);
    {
        host::Document streamed;
        rows::MemorySink sink;
        host::WindowStore store(sink, folder.memory(c.budget));
        ASSERT_EQ(h.open(path, streamed, store), 0);
        EXPECT_TRUE(store.spills());
        EXPECT_TRUE(sink.finished);
        EXPECT_TRUE(sink.bytes == whole.pixels) << "the spilled window gave other bytes than the whole image";
        EXPECT_TRUE(sink.bytes == strip::expectedImage(c.t));
        expectBlocks(sink.counts, c.t, c.budget);
        EXPECT_EQ(h.buffersHeld(), 0);
    }
    EXPECT_TRUE(folder.empty()) << "the temporary file outlived its window";
}

TEST_P(SpilledWindowAgainstWhole, SaveWritesTheSameFile) {
    const SpillCase& c = GetParam();
    const std::string original = files.path("original.rpk"), fromWindow = files.path("window.rpk");
    strip::writeStrip(original, c.t);
    host::Document doc;
    ASSERT_EQ(h.open(original, doc), 0);
    {
        rows::MemorySource source = rows::sourceOf(doc);
        host::Document described = doc;
        described.pixels.clear();
        host::WindowFeed feed(source, folder.memory(c.budget));
        ASSERT_EQ(h.save(described, feed, fromWindow), 0);
        EXPECT_TRUE(feed.spills());
        EXPECT_TRUE(strip::readFile(fromWindow) == strip::readFile(original));
        expectBlocks(source.counts, c.t, c.budget);
        EXPECT_EQ(h.buffersHeld(), 0);
    }
    EXPECT_TRUE(folder.empty()) << "the temporary file outlived its window";
}

INSTANTIATE_TEST_SUITE_P(Grids, SpilledWindowAgainstWhole, ::testing::ValuesIn(Spills),
                         [](const ::testing::TestParamInfo<SpillCase>& info) { return std::string(info.param.name); });

// Pieces of every shape a host may be handed, in a grid of 2 x 2 cells of 3 x 4
// pixels: columns 0-2 cell, 3-12 gap, 13-15 cell; rows 0-3 and 4-7 grid rows.
struct PieceCase {
    const char* name;
    int32_t top, left, bottom, right;
    int32_t pixelStride, planeStride, firstPlane, lastPlane;
    int32_t rowPadding;  // bytes after each row's pixels; -1: whole planes one after another, planeStride unused
};

const PieceCase PieceShapes[] = {
    {"OneCell", 0, 0, 4, 3, 4, 1, 0, 3, 0},
    {"OneGap", 0, 3, 4, 13, 4, 1, 0, 3, 0},
    {"CellAndGap", 0, 0, 4, 13, 4, 1, 0, 3, 0},
    {"AcrossAllStrips", 4, 0, 8, 16, 4, 1, 0, 3, 0},
    {"InsideOneStrip", 5, 4, 7, 9, 4, 1, 0, 3, 0},
    {"PaddedRows", 4, 13, 8, 16, 4, 1, 0, 3, 5},
    {"PlanesApart", 0, 2, 4, 14, 1, 0, 0, 3, -1},
    {"TwoPlanesOnly", 4, 1, 7, 15, 2, 1, 1, 2, 3},
};

host::Document pieceGrid() {
    host::Document doc;
    doc.cols = 16;
    doc.rows = 8;
    doc.documentInfo = openedLayout(strip::trailer(4, 3, 4), 2, 2);
    return doc;
}

// The piece over a buffer of its own, filled with bytes from first on.
struct TestPiece {
    host::Piece piece;
    std::vector<uint8_t> bytes;
    TestPiece(const PieceCase& c, uint8_t first) {
        piece.top = c.top;
        piece.left = c.left;
        piece.bottom = c.bottom;
        piece.right = c.right;
        piece.firstPlane = c.firstPlane;
        piece.lastPlane = c.lastPlane;
        piece.pixelStride = size_t(c.pixelStride);
        const size_t planes = size_t(c.lastPlane - c.firstPlane + 1), cols = size_t(c.right - c.left),
                     rows = size_t(c.bottom - c.top);
        if (c.rowPadding < 0) {
            piece.rowStride = cols;
            piece.planeStride = cols * rows;
        } else {
            piece.rowStride = cols * size_t(c.pixelStride) + size_t(c.rowPadding);
            piece.planeStride = size_t(c.planeStride);
        }
        bytes.resize(rows * piece.rowStride * (c.rowPadding < 0 ? planes : 1));
        std::iota(bytes.begin(), bytes.end(), first);
        piece.buffer = bytes.data();
    }
};

struct WindowKind {
    const char* name;
    size_t budget;
};
const WindowKind Windows[] = {{"Spilled", 1}, {"InMemory", host::DefaultWindowBudget}};

class AnyPiece : public ::testing::TestWithParam<std::tuple<PieceCase, WindowKind>> {
protected:
    SpillFolder folder;
};

TEST_P(AnyPiece, TheWindowTakesAndGivesTheBytesOfTheWholeImage) {
    const PieceCase& c = std::get<0>(GetParam());
    const host::WindowMemory memory = folder.memory(std::get<1>(GetParam()).budget);
    const host::Document described = pieceGrid();
    std::string why;
    {
        // Take: the piece's grid row laid down whole, then the piece over it;
        // the other grid row never filled, so zeros.
        host::Document doc = pieceGrid();
        host::WholeImage whole(doc);
        rows::MemorySink sink;
        host::WindowStore window(sink, memory);
        whole.begin(described);
        window.begin(described);
        EXPECT_EQ(window.spills(), memory.budget == 1);
        for (int32_t top : {0, 4}) {
            if (c.top / 4 != top / 4) continue;
            std::vector<uint8_t> background(4 * 16 * 4);
            std::iota(background.begin(), background.end(), uint8_t(top * 16));
            const host::Piece rows = pieces::fullWidth(top, top + 4, 16, background.data());
            ASSERT_TRUE(whole.put(rows, &why) && window.put(rows, &why)) << why;
            TestPiece piece(c, 0x40);
            ASSERT_TRUE(whole.put(piece.piece, &why) && window.put(piece.piece, &why)) << why;
        }
        window.finish();
        EXPECT_TRUE(sink.bytes == doc.pixels) << "the window took other bytes than the whole image";
    }
    {
        // Give: the piece from an image of distinct bytes, into a buffer whose
        // bytes around it must stay.
        host::Document doc = pieceGrid();
        doc.pixels.resize(16 * 8 * 4);
        std::iota(doc.pixels.begin(), doc.pixels.end(), uint8_t(1));
        host::WholeImageFeed whole(doc);
        rows::MemorySource source = rows::sourceOf(doc);
        host::WindowFeed window(source, memory);
        window.begin(described);
        TestPiece fromWhole(c, 0x80), fromWindow(c, 0x80);
        ASSERT_TRUE(whole.get(fromWhole.piece, &why)) << why;
        ASSERT_TRUE(window.get(fromWindow.piece, &why)) << why;
        EXPECT_TRUE(fromWindow.bytes == fromWhole.bytes) << "the window gave other bytes than the whole image";
    }
    EXPECT_TRUE(folder.empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnyPiece, ::testing::Combine(::testing::ValuesIn(PieceShapes), ::testing::ValuesIn(Windows)),
                         [](const ::testing::TestParamInfo<std::tuple<PieceCase, WindowKind>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// The temporary file fails: the operation stops with the file's or folder's
// name and the system's reason, and the sink never completes its output.
class SpillFails : public ::testing::Test {
protected:
    host::TestHost h{testModule()};
    strip::TempFiles files;
    SpillFolder folder;
    std::string strip = files.path("strip.rpk");
    void SetUp() override { strip::writeStrip(strip, strip::savedTrailer(3, 6, 12000, 0)); }
    // The reason the operation stopped with.
    std::string expectStopped(const std::function<void()>& operation, const std::string& start) {
        std::string text;
        try {
            operation();
            ADD_FAILURE() << "the operation succeeded without its temporary file";
        } catch (const host::HostError& e) {
            text = e.what();
            EXPECT_EQ(text.rfind(start, 0), 0u) << text;
            EXPECT_GT(text.size(), start.size() + 2) << "no reason from the system: " << text;
        }
        EXPECT_EQ(h.buffersHeld(), 0);
        return text;
    }
};

TEST_F(SpillFails, AFolderThatCannotTakeTheFileStopsOpenAndSave) {
    const std::string missing = (fs::path(folder.path) / "missing").string();
    const host::WindowMemory memory{1, missing};
    host::Document doc;
    rows::MemorySink sink;
    host::WindowStore store(sink, memory);
    expectStopped([&] { h.open(strip, doc, store); }, "cannot create a temporary file in " + missing + ": ");
    EXPECT_FALSE(sink.finished);
    EXPECT_FALSE(doc.documentInfo);

    host::Document opened;
    ASSERT_EQ(h.open(strip, opened), 0);
    rows::MemorySource source = rows::sourceOf(opened);
    host::WindowFeed feed(source, memory);
    expectStopped([&] { h.save(opened, feed, files.path("target.rpk")); },
                  "cannot create a temporary file in " + missing + ": ");
}

#ifndef _WIN32
// A file size limit makes every write past it fail, as a full disk would.
TEST_F(SpillFails, AWriteThatFailsStopsTheOpenAndLeavesNoFile) {
    host::Document doc;
    rows::MemorySink sink;
    host::WindowStore store(sink, folder.memory(1));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string reason =
        expectStopped([&] { h.open(strip, doc, store); }, "cannot write the temporary file " + folder.path + "/reelhost-grid-");
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(reason.find(": File too large"), std::string::npos) << reason;
    EXPECT_FALSE(sink.finished);
    EXPECT_TRUE(folder.empty());
}
#endif

}  // namespace
