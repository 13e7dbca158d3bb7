// The frames command's store and the pack command's feed against the real
// module, without image files: every frame passes between its image and its
// cell in the module's buffer, one image at a time, and a piece out of the
// order the module keeps is refused.
#include <gtest/gtest.h>

#include <cstring>

#include "frame_feed.h"
#include "frame_store.h"
#include "layout_bytes.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

StripLayout layoutOf(const strip::Trailer& t) {
    return openedLayout(t, t.gridRows, t.gridColumns);
}

// Frame k's image: its cell from the top, or without the leading rows.
std::vector<uint8_t> frameImage(const strip::Trailer& t, int32_t k, bool withLeadingRows) {
    std::vector<uint8_t> cell = strip::cellContent(t, k);
    if (!withLeadingRows) cell.erase(cell.begin(), cell.begin() + size_t(t.leadingRows) * t.frameWidth * 4);
    return cell;
}

// Which images were opened, in what order, and how many at once.
struct Openings {
    int live = 0, most = 0;
    std::vector<int32_t> order;
    void opened(int32_t k) {
        order.push_back(k);
        most = std::max(most, ++live);
    }
    bool oneAtATimeInFrameOrder(int32_t frameCount) const {
        std::vector<int32_t> frames(size_t(frameCount), 0);
        for (int32_t k = 0; k < frameCount; ++k) frames[size_t(k)] = k;
        return most == 1 && live == 0 && order == frames;
    }
};

class MemoryFrame : public host::RowSource {
public:
    MemoryFrame(std::vector<uint8_t> pixels, int32_t cols, Openings& openings) : pixels_(std::move(pixels)), openings_(openings) {
        shape_.cols = cols;
        shape_.rows = int32_t(pixels_.size() / shape_.rowBytes());
    }
    ~MemoryFrame() override { --openings_.live; }
    host::ImageShape shape() const override { return shape_; }
    void getRows(uint8_t* rows, int32_t count) override {
        const size_t bytes = size_t(count) * shape_.rowBytes();
        ASSERT_LE(at_ + bytes, pixels_.size()) << "rows read past the image";
        std::memcpy(rows, pixels_.data() + at_, bytes);
        at_ += bytes;
    }

private:
    std::vector<uint8_t> pixels_;
    host::ImageShape shape_;
    size_t at_ = 0;
    Openings& openings_;
};

class MemorySink : public host::RowSink {
public:
    MemorySink(std::vector<uint8_t>& into, Openings& openings) : into_(into), openings_(openings) {}
    ~MemorySink() override { --openings_.live; }
    void begin(const host::ImageShape& shape) override { rowBytes_ = shape.rowBytes(); }
    void putRows(const uint8_t* rows, int32_t count) override {
        into_.insert(into_.end(), rows, rows + size_t(count) * rowBytes_);
    }
    void finish() override {}

private:
    std::vector<uint8_t>& into_;
    Openings& openings_;
    size_t rowBytes_ = 0;
};

struct GridCase {
    const char* name;
    strip::Trailer t;
    int32_t bandRows;  // the band a save is held to; 0: the module's first choice, a whole cell
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

// One column of cells smaller than a band; two columns and a blank cell, in
// bands the last of which is cut to a row; three columns, two blank cells and
// leading rows, in four bands a cell.
const GridCase Grids[] = {
    {"OneColumn", strip::savedTrailer(5, 4, 3, 2), 0},
    {"TwoColumnsOneBlankCutBands", strip::savedTrailer(3, 6, 12001, 0), 6000},
    {"ThreeColumnsTwoBlankLeadingRows", strip::savedTrailer(7, 5, 9000, 1000), 2500},
};

class FrameCells : public ::testing::TestWithParam<GridCase> {
protected:
    host::TestHost host{testModule()};
    strip::TempFiles files;
};

TEST_P(FrameCells, AnOpenWritesEachFrameFromItsCellOneImageAtATime) {
    const strip::Trailer& t = GetParam().t;
    const std::string path = files.path("strip.rpk");
    strip::writeStrip(path, t);
    for (bool keep : {true, false}) {
        Openings openings;
        std::vector<std::vector<uint8_t>> frames(size_t(t.frameCount));
        reelhost::FrameStore store(layoutOf(t), keep, [&](int32_t k) {
            openings.opened(k);
            return std::make_unique<MemorySink>(frames[size_t(k)], openings);
        });
        host::Document doc;
        ASSERT_EQ(host.open(path, doc, store), 0);
        EXPECT_EQ(store.frameShape().rows, keep ? strip::cellHeight(t) : t.frameHeight);
        for (int32_t k = 0; k < t.frameCount; ++k)
            EXPECT_TRUE(frames[size_t(k)] == frameImage(t, k, keep)) << "frame " << k << (keep ? "" : " without leading rows");
        EXPECT_TRUE(openings.oneAtATimeInFrameOrder(t.frameCount));
    }
}

TEST_P(FrameCells, ASaveTakesEachCellFromItsFrameOneImageAtATime) {
    const GridCase& c = GetParam();
    const strip::Trailer& t = c.t;
    const std::string original = files.path("original.rpk"), saved = files.path("saved.rpk");
    strip::writeStrip(original, t);
    if (c.bandRows) host.faults.maxBufferBytes = c.bandRows * t.frameWidth * 4;
    const uint8_t colour[4] = {0x11, 0x22, 0x33, 0x44};
    for (bool imagesHoldLeadingRows : {true, false}) {
        Openings openings;
        reelhost::FrameFeed feed(
            layoutOf(t),
            [&](int32_t k) {
                openings.opened(k);
                return std::make_unique<MemoryFrame>(frameImage(t, k, imagesHoldLeadingRows), t.frameWidth, openings);
            },
            imagesHoldLeadingRows, {colour[0], colour[1], colour[2], colour[3]});
        host::Document doc;
        doc.cols = int16_t(feed.shape().cols);
        doc.rows = int16_t(feed.shape().rows);
        doc.documentInfo = openedLayout(t, t.gridRows, t.gridColumns);
        ASSERT_EQ(host.save(doc, feed, saved), 0);

        std::vector<uint8_t> expected = strip::readFile(original);
        for (int32_t k = 0; !imagesHoldLeadingRows && k < t.frameCount; ++k)
            for (int32_t i = 0; i < t.leadingRows * t.frameWidth; ++i)
                std::memcpy(&expected[size_t(k) * strip::cellBytes(t) + size_t(i) * 4], colour, 4);
        EXPECT_TRUE(strip::readFile(saved) == expected) << (imagesHoldLeadingRows ? "whole cells" : "coloured leading rows");
        EXPECT_TRUE(openings.oneAtATimeInFrameOrder(t.frameCount));
        if (c.bandRows) {
            EXPECT_GT(host.log.calls.size(), size_t(2 * t.frameCount)) << "several bands a cell";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, FrameCells, ::testing::ValuesIn(Grids), [](const auto& info) { return std::string(info.param.name); });

// Pieces handed over by hand, each a buffer of whole pixels; all but the last
// are taken, and the last is refused with the reason.
struct OrderCase {
    const char* name;
    bool save;  // the pack command's feed, else the frames command's store
    std::vector<AreaRect> pieces;
    std::string expected;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

// Three frames of 6 x 12000 in two grid columns: cells 0 and 1 side by side
// with the gap between, frame 2 below cell 0, a blank cell beside it.
const strip::Trailer Strip = strip::savedTrailer(3, 6, 12000, 0);
constexpr AreaRect Cell0{0, 0, 12000, 6}, Gap1{0, 6, 12000, 16}, Cell1{0, 16, 12000, 22}, Cell2{12000, 0, 24000, 6},
    Gap3{12000, 6, 24000, 16}, Blank3{12000, 16, 24000, 22};

const OrderCase Orders[] = {
    {"GapLeftOut", false, {Cell0, Cell1},
     "the module delivered the area (0, 16, 12000, 22) where the layout puts the gap (0, 6, 12000, 16) left of frame 1's "
     "cell (0, 16, 12000, 22) next"},
    {"CellAgain", false, {Cell0, Gap1, Cell0},
     "the module delivered the area (0, 0, 12000, 6) where the layout puts frame 1's cell (0, 16, 12000, 22) next"},
    {"BlankCellMisplaced", false, {Cell0, Gap1, Cell1, Cell2, {12000, 16, 24000, 23}},
     "where the layout puts the gap (12000, 6, 24000, 16) left of blank cell 3 (12000, 16, 24000, 22) next"},
    {"PartOfACell", false, {{0, 0, 6000, 6}}, "the module delivered the area (0, 0, 6000, 6) where the layout puts frame 0's cell"},
    {"PastTheGrid", false, {Cell0, Gap1, Cell1, Cell2, Gap3, Blank3, Cell0},
     "the module delivered the area (0, 0, 12000, 6) after the last cell of the grid"},
    {"BandGoesBack", true, {{0, 0, 6000, 6}, {0, 0, 6000, 6}},
     "the module asked for the area (0, 0, 6000, 6) where the host gives the rest of frame 0's cell (0, 0, 12000, 6) "
     "from its row 6000; it reads each frame once, in frame order, from the top down"},
    {"NextFrameBeforeTheCellIsDone", true, {{0, 0, 6000, 6}, {0, 16, 6000, 22}},
     "the module asked for the area (0, 16, 6000, 22) where the host gives the rest of frame 0's cell"},
    {"FrameSkipped", true, {Cell0, Cell2},
     "the module asked for the area (12000, 0, 24000, 6) where the host gives frame 1's cell (0, 16, 12000, 22) from its top"},
    {"BandBeyondTheCell", true, {{0, 0, 12001, 6}}, "the module asked for the area (0, 0, 12001, 6) where the host gives frame 0's cell"},
    {"PastTheLastFrame", true, {Cell0, Cell1, Cell2, Blank3},
     "the module asked for the area (12000, 16, 24000, 22) after the last frame's rows"},
};

class PieceOrder : public ::testing::TestWithParam<OrderCase> {};

host::Piece pieceIn(std::vector<uint8_t>& buffer, const AreaRect& area) {
    host::Piece p;
    p.top = area.top;
    p.left = area.left;
    p.bottom = area.bottom;
    p.right = area.right;
    p.buffer = buffer.data();
    p.firstPlane = 0;
    p.lastPlane = 3;
    p.pixelStride = 4;
    p.planeStride = 1;
    p.rowStride = size_t(area.right - area.left) * 4;
    return p;
}

TEST_P(PieceOrder, APieceTheLayoutDoesNotExplainIsRefused) {
    const OrderCase& c = GetParam();
    std::vector<uint8_t> buffer(size_t(strip::cellBytes(Strip)) + 4 * 12001);
    Openings openings;
    std::vector<std::vector<uint8_t>> frames(size_t(Strip.frameCount));
    reelhost::FrameStore store(layoutOf(Strip), true, [&](int32_t k) {
        openings.opened(k);
        return std::make_unique<MemorySink>(frames[size_t(k)], openings);
    });
    reelhost::FrameFeed feed(
        layoutOf(Strip),
        [&](int32_t k) {
            openings.opened(k);
            return std::make_unique<MemoryFrame>(strip::cellContent(Strip, k), Strip.frameWidth, openings);
        },
        true, {});
    std::string why;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
        const host::Piece p = pieceIn(buffer, c.pieces[i]);
        const bool taken = c.save ? feed.get(p, &why) : store.put(p, &why);
        ASSERT_EQ(taken, i + 1 < c.pieces.size()) << "piece " << i << ": " << why;
    }
    EXPECT_NE(why.find(c.expected), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceOrder, ::testing::ValuesIn(Orders), [](const auto& info) { return std::string(info.param.name); });

// The host passes cells to and from images as whole pixels; a module that
// lays a cell out otherwise is told so rather than garbled.
TEST(PieceLayout, ACellWithItsPlanesApartIsRefused) {
    std::vector<uint8_t> buffer(size_t(strip::cellBytes(Strip)));
    host::Piece p = pieceIn(buffer, Cell0);
    p.pixelStride = 1;
    p.planeStride = 6 * 12000;
    Openings openings;
    reelhost::FrameStore store(layoutOf(Strip), true, [&](int32_t k) -> std::unique_ptr<host::RowSink> {
        openings.opened(k);
        return nullptr;
    });
    reelhost::FrameFeed feed(layoutOf(Strip), [&](int32_t k) -> std::unique_ptr<host::RowSource> {
        openings.opened(k);
        return nullptr;
    }, true, {});
    for (bool save : {false, true}) {
        std::string why;
        EXPECT_FALSE(save ? feed.get(p, &why) : store.put(p, &why));
        EXPECT_EQ(why, "the module laid frame 0's cell (0, 0, 12000, 6) out with its planes apart; the host passes cells "
                       "to and from images as whole pixels only");
    }
    EXPECT_TRUE(openings.order.empty()) << "no image was opened";
}

}  // namespace
