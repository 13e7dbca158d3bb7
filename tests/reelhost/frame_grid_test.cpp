// Frames to the grid image and back, without files: the geometry that pack
// and frames rely on, against the grid built independently from its definition.
#include <gtest/gtest.h>

#include <cstring>

#include "frame_cutter.h"
#include "frame_grid_source.h"
#include "layout_fields.h"
#include "strip_builder.h"

namespace {

StripLayout layoutOf(const strip::Trailer& t) {
    return reelhost::decodeLayout(strip::layoutRecord(t, t.gridRows, t.gridColumns));
}

// Frame k's image: its cell from the top, or without the leading rows.
std::vector<uint8_t> frameImage(const strip::Trailer& t, int32_t k, bool withLeadingRows) {
    std::vector<uint8_t> cell = strip::cellContent(t, k);
    // Four bytes a pixel: with 2 leading rows and a width of 4, the first 32 bytes go and the
    // image starts at the frame's own first row.
    if (!withLeadingRows) cell.erase(cell.begin(), cell.begin() + size_t(t.leadingRows) * t.frameWidth * 4);
    return cell;
}

// Counts how many frames are open at once.
struct Openings {
    int live = 0, most = 0;
    std::vector<int32_t> order;
};

// Serves a frame from memory and counts itself as open from construction to destruction. The
// Openings is held by reference and must outlive it, so the tests declare it before the grid
// source.
class MemoryFrame : public host::RowSource {
public:
    MemoryFrame(std::vector<uint8_t> pixels, int32_t cols, Openings& openings) : pixels_(std::move(pixels)), openings_(openings) {
        shape_.cols = cols;
        // Needs cols set first, as rowBytes depends on it, and reads the member because the
        // parameter has been moved from.
        shape_.rows = int32_t(pixels_.size() / shape_.rowBytes());
        openings_.most = std::max(openings_.most, ++openings_.live);
    }
    ~MemoryFrame() override { --openings_.live; }
    host::ImageShape shape() const override { return shape_; }
    void getRows(uint8_t* rows, int32_t count) override {
        // Each call carries on where the last one stopped; the caller may ask for no more rows
        // than are left.
        std::memcpy(rows, pixels_.data() + at_, size_t(count) * shape_.rowBytes());
        at_ += size_t(count) * shape_.rowBytes();
    }

private:
    std::vector<uint8_t> pixels_;
    host::ImageShape shape_;
    size_t at_ = 0;
    Openings& openings_;
};

// Appends the rows it gets to a vector the test owns. begin has to come first: until then
// rowBytes_ is 0 and putRows would add nothing.
class MemorySink : public host::RowSink {
public:
    explicit MemorySink(std::vector<uint8_t>& into) : into_(into) {}
    void begin(const host::ImageShape& shape) override { rowBytes_ = shape.rowBytes(); }
    void putRows(const uint8_t* rows, int32_t count) override {
        into_.insert(into_.end(), rows, rows + size_t(count) * rowBytes_);
    }
    void finish() override {}

private:
    std::vector<uint8_t>& into_;
    size_t rowBytes_ = 0;
};

struct GridCase {
    const char* name;
    strip::Trailer t;
};

// One column; two columns and a blank cell; three columns, two blank cells and leading rows.
const GridCase Grids[] = {
    {"OneColumn", strip::savedTrailer(5, 4, 3, 2)},
    {"TwoColumnsOneBlank", strip::savedTrailer(3, 6, 12000, 0)},
    {"ThreeColumnsTwoBlank", strip::savedTrailer(7, 5, 9000, 1000)},
};

// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class FrameGrid : public ::testing::TestWithParam<GridCase> {};

// Read as the save's window reads it: a grid row at a time, here also two.
void readInGridRows(host::RowSource& source, int32_t cellHeight, std::vector<uint8_t>& image) {
    const host::ImageShape shape = source.shape();
    image.assign(size_t(shape.rows) * shape.rowBytes(), 0);
    // row moves on by the old step before step flips between one cell height and two. Five grid
    // rows are read as 1, 2, 1 and a last 2 that min cuts down to 1.
    for (int32_t row = 0, step = cellHeight; row < shape.rows; row += step, step = 3 * cellHeight - step)
        source.getRows(image.data() + size_t(row) * shape.rowBytes(), std::min(step, shape.rows - row));
}

TEST_P(FrameGrid, FramesHoldingTheirCellsMakeTheGridImageOneFrameFileAtATime) {
    const strip::Trailer& t = GetParam().t;
    Openings openings;
    reelhost::FrameGridSource source(
        layoutOf(t),
        [&](int32_t k) {
            openings.order.push_back(k);
            return std::make_unique<MemoryFrame>(frameImage(t, k, true), t.frameWidth, openings);
        },
        true, {1, 2, 3, 4});
    host::ImageShape shape = source.shape();
    strip::Grid grid = strip::expectedGrid(t);
    ASSERT_EQ(shape.cols, grid.imageCols);
    ASSERT_EQ(shape.rows, grid.imageRows);
    std::vector<uint8_t> image;
    readInGridRows(source, strip::cellHeight(t), image);
    EXPECT_TRUE(image == strip::expectedImage(t));
    EXPECT_EQ(openings.most, 1);
    // The source is still alive here, so 0 means it let go of the last frame once its rows were
    // read.
    EXPECT_EQ(openings.live, 0);
    for (size_t k = 0; k < openings.order.size(); ++k) EXPECT_EQ(openings.order[k], int32_t(k));
}

TEST_P(FrameGrid, LeadingRowsAreFilledWithTheColour) {
    const strip::Trailer& t = GetParam().t;
    Openings openings;
    reelhost::FrameGridSource source(
        layoutOf(t), [&](int32_t k) { return std::make_unique<MemoryFrame>(frameImage(t, k, false), t.frameWidth, openings); },
        false, {0x11, 0x22, 0x33, 0x44});
    host::ImageShape shape = source.shape();
    std::vector<uint8_t> image;
    readInGridRows(source, strip::cellHeight(t), image);

    // The expected image with the leading rows of each real frame painted over; gaps and blank
    // cells stay as they were. Without leading rows the loops change nothing.
    std::vector<uint8_t> expected = strip::expectedImage(t);
    const int cellHeight = strip::cellHeight(t), pitch = t.frameWidth + 10;
    for (int32_t k = 0; k < t.frameCount; ++k)
        for (int r = 0; r < t.leadingRows; ++r)
            for (int c = 0; c < t.frameWidth; ++c) {
                // Cells start frameWidth + 10 pixels apart. With 3 columns and frames 5 wide,
                // frame 4 lies in grid row 1, column 1, so its rows begin at pixel 15, byte 60 of
                // the image row.
                size_t at = (size_t(k / t.gridColumns * cellHeight + r) * shape.cols + size_t(k % t.gridColumns) * pitch + c) * 4;
                std::memcpy(&expected[at], "\x11\x22\x33\x44", 4);
            }
    EXPECT_TRUE(image == expected);
}

TEST_P(FrameGrid, TheGridImageCutsIntoItsFrames) {
    const strip::Trailer& t = GetParam().t;
    for (bool keep : {true, false}) {
        // Sized once and never grown, since the sinks keep references to its elements.
        std::vector<std::vector<uint8_t>> frames(size_t(t.frameCount));
        reelhost::FrameCutter cutter(layoutOf(t), keep,
                                     [&](int32_t k) { return std::make_unique<MemorySink>(frames[size_t(k)]); });
        std::vector<uint8_t> image = strip::expectedImage(t);
        strip::Grid grid = strip::expectedGrid(t);
        host::ImageShape shape{int32_t(grid.imageCols), int32_t(grid.imageRows), 4};
        cutter.begin(shape);
        const int32_t cellHeight = strip::cellHeight(t);
        // Starts with two grid rows where readInGridRows starts with one, so the cutter must split
        // a single call between frames above one another.
        for (int32_t row = 0, step = 2 * cellHeight; row < shape.rows; row += step, step = 3 * cellHeight - step)
            cutter.putRows(image.data() + size_t(row) * shape.rowBytes(), std::min(step, shape.rows - row));
        cutter.finish();
        EXPECT_EQ(cutter.frameShape().rows, keep ? strip::cellHeight(t) : t.frameHeight);
        for (int32_t k = 0; k < t.frameCount; ++k) EXPECT_TRUE(frames[size_t(k)] == frameImage(t, k, keep)) << "frame " << k;
    }
}

// Rows that do not make whole grid rows would need a file per frame kept open.
TEST(FrameGridRows, APartOfAGridRowIsRefused) {
    const strip::Trailer t = strip::savedTrailer(3, 6, 12000, 0);
    Openings openings;
    reelhost::FrameGridSource source(
        layoutOf(t), [&](int32_t k) { return std::make_unique<MemoryFrame>(frameImage(t, k, true), t.frameWidth, openings); },
        true, {});
    reelhost::FrameCutter cutter(layoutOf(t), true, [](int32_t) -> std::unique_ptr<host::RowSink> { return nullptr; });
    // One grid row of 12000 and one row more. The buffer has room for them all, so the count alone
    // is what is refused.
    std::vector<uint8_t> rows(size_t(source.shape().rowBytes()) * 12001);
    EXPECT_THROW(source.getRows(rows.data(), 12001), std::runtime_error);
    EXPECT_THROW(cutter.putRows(rows.data(), 100), std::runtime_error);
    // Refusal comes before the first frame is opened.
    EXPECT_EQ(openings.most, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, FrameGrid, ::testing::ValuesIn(Grids), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
