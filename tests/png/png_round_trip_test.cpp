// What the writer makes, the reader gives back byte for byte, at every shape
// the host hands over: odd widths, one row, many groups of rows, bands that
// straddle groups, one thread or many, small images on the caller's thread;
// libspng decodes the same pixels.
#include <gtest/gtest.h>

#include "idat_encoder.h"
#include "png_files.h"
#include "strip_builder.h"

namespace {

struct RoundTrip {
    const char* name;
    int32_t cols, rows;
    int threads;
    int32_t band;  // rows a call
};

class PngRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(PngRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTrip& c = GetParam();
    strip::TempFiles files;
    std::string path = files.path("round.png");
    pngtest::Image image;
    image.shape = {c.cols, c.rows, 4};
    image.pixels = pngtest::testPixels(image.shape);
    pngtest::writeWithCodec(path, image, c.threads, c.band);

    std::vector<uint8_t> png = strip::readFile(path);
    std::vector<pngtest::Chunk> chunks = pngtest::chunksOf(png);
    ASSERT_GE(chunks.size(), 3u) << "chunks or their CRCs are broken";
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(pngtest::idatIsOneZlibStream(png));

    pngtest::Image back = pngtest::readWithCodec(path, 7);
    EXPECT_EQ(back.shape.cols, c.cols);
    EXPECT_EQ(back.shape.rows, c.rows);
    EXPECT_EQ(back.convertedFrom, "");
    EXPECT_TRUE(back.pixels == image.pixels);
    EXPECT_TRUE(pngtest::decodeWithSpng(png) == image.pixels) << "libspng decodes other pixels";
}

// The most groups an image of 1001 columns is compressed in on the caller's
// thread, and one row more goes to the threads.
constexpr int32_t InlineRows =
    int32_t(images::IdatEncoder::InlineGroups * (images::IdatEncoder::GroupBytes / (1001 * 4)));

const RoundTrip RoundTrips[] = {
    {"OnePixel", 1, 1, 0, 1},
    {"OddWidthFewRows", 7, 3, 0, 2},
    {"OneRow", 1001, 1, 4, 1},
    {"OneColumn", 1, 999, 2, 100},
    {"ManyGroupsBandsAcrossThem", 8443, 101, 3, 13},
    {"ManyGroupsOneThread", 1001, 700, 1, 360},
    {"WidestRows", 32767, 9, 0, 4},
    {"MoreThreadsThanGroups", 1001, InlineRows + 1, 16, 97},
    {"LargestOnTheCallersThread", 1001, InlineRows, 4, 97},
    {"SmallOnTheCallersThreadBandsAcrossGroups", 1001, 100, 0, 13},
};

INSTANTIATE_TEST_SUITE_P(Shapes, PngRoundTrip, testing::ValuesIn(RoundTrips), pngtest::ByName());

}  // namespace
