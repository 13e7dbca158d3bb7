// reelhost thumbnail against the real module: the pixels against an area
// filter worked out here from the first frame that `reelhost frames` writes,
// the open stopped after one cell, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "command_failure.h"
#include "commands.h"
#include "image_file_support.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

namespace fs = std::filesystem;

// The definition, pixel by pixel: the output pixel (X, Y) of w x h covers the
// input area [X W / w, (X + 1) W / w) x [Y H / h, (Y + 1) H / h); each input
// pixel counts by the part of it inside, colours multiplied by alpha; the
// means rounded half up, and a colour of no alpha at all is 0.
imagefiles::WholeImage areaFiltered(const imagefiles::WholeImage& in, int32_t w, int32_t h) {
    const int64_t W = in.cols, H = in.rows;
    imagefiles::WholeImage out{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4), ""};
    // Overlap of [a0, a1) and [b0, b1), all scaled to whole numbers.
    auto overlap = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
        return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    for (int64_t Y = 0; Y < h; ++Y)
        for (int64_t X = 0; X < w; ++X) {
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int64_t j = Y * H / h; j < std::min(H, ((Y + 1) * H + h - 1) / h); ++j)
                for (int64_t i = X * W / w; i < std::min(W, ((X + 1) * W + w - 1) / w); ++i) {
                    const uint64_t part = uint64_t(overlap(i * w, (i + 1) * w, X * W, (X + 1) * W) *
                                                   overlap(j * h, (j + 1) * h, Y * H, (Y + 1) * H));
                    const uint8_t* p = &in.pixels[size_t(j * W + i) * 4];
                    for (int c = 0; c < 3; ++c) sums[c] += part * p[3] * p[c];
                    sums[3] += part * p[3];
                }
            uint8_t* q = &out.pixels[size_t(Y * w + X) * 4];
            for (int c = 0; c < 3; ++c) q[c] = uint8_t(sums[3] == 0 ? 0 : (sums[c] + sums[3] / 2) / sums[3]);
            const uint64_t area = uint64_t(W * H);
            q[3] = uint8_t((sums[3] + area / 2) / area);
        }
    return out;
}

struct Fixture {
    host::TestHost host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;

    // Frame 0 as `reelhost frames` writes it.
    imagefiles::WholeImage firstFrame(const std::string& strip) {
        const std::string dir = files.path("frames");
        reelhost::FramesRequest request;
        request.strip = strip;
        request.directory = dir;
        reelhost::writeFrames(host, request, out);
        imagefiles::WholeImage frame = imagefiles::read(dir + "/frame_0000.png");
        fs::remove_all(dir);
        return frame;
    }
    int readsThatSucceeded() const {
        return int(std::count_if(host.log.calls.begin(), host.log.calls.end(), [](const host::CallRecord& c) {
            return c.selector == SelReadContinue && c.result == 0;
        }));
    }
};

struct Shape {
    const char* name;
    strip::Trailer trailer;
    int32_t size, cols, rows;  // the thumbnail's, worked out by hand
};

const Shape Shapes[] = {
    {"TheDemosFrames", strip::savedTrailer(4, 320, 240), 256, 256, 192},
    {"Portrait", strip::savedTrailer(3, 90, 200), 64, 29, 64},                  // 28.8 wide
    {"NoWholeRatio", strip::savedTrailer(2, 37, 23), 10, 10, 6},               // 6.2 high
    {"WideIntoOneRow", strip::savedTrailer(2, 300, 7), 64, 64, 1},             // 1.49 high
    {"ThinnerThanAPixel", strip::savedTrailer(1, 1000, 1), 16, 16, 1},         // 0.016 high: 1
    {"SmallerThanTheSize", strip::savedTrailer(5, 20, 12), 256, 20, 12},       // kept, not enlarged
    {"ExactlyTheSize", strip::savedTrailer(2, 64, 64), 64, 64, 64},
    {"WithLeadingRows", strip::savedTrailer(3, 30, 20, 5), 16, 16, 13},        // cell 30 x 25
    {"IntoOnePixel", strip::savedTrailer(2, 5, 3), 1, 1, 1},
    {"TallFramesInGridColumns", strip::savedTrailer(7, 5, 9000, 1000), 64, 1, 64},  // 3 grid columns
};

class Thumbnail : public ::testing::TestWithParam<Shape> {};

TEST_P(Thumbnail, IsTheFirstFrameAreaFilteredAfterOneCell) {
    Fixture f;
    const Shape& shape = GetParam();
    const std::string stripPath = f.files.path("strip.rpk"), thumb = f.files.path("thumb.png");
    strip::writeStrip(stripPath, shape.trailer);
    const imagefiles::WholeImage frame = f.firstFrame(stripPath);

    f.host.log.clear();
    reelhost::writeThumbnail(f.host, {stripPath, thumb, shape.size}, f.out);
    // One cell delivered, then the module stopped at its cancel, with its buffer back.
    EXPECT_EQ(f.readsThatSucceeded(), 1);
    EXPECT_EQ(f.host.log.calls.back().selector, SelReadFinish);
    EXPECT_EQ(f.host.buffersHeld(), 0);

    const imagefiles::WholeImage made = imagefiles::read(thumb);
    ASSERT_EQ(made.cols, shape.cols);
    ASSERT_EQ(made.rows, shape.rows);
    const imagefiles::WholeImage expected = areaFiltered(frame, shape.cols, shape.rows);
    EXPECT_TRUE(made.pixels == expected.pixels);
    // The thumbnail and no temporary file of it.
    int named = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(thumb).parent_path()))
        named += entry.path().filename().string().rfind(fs::path(thumb).filename().string(), 0) == 0;
    EXPECT_EQ(named, 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Thumbnail, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// Only the first cell is read: a strip whose later cells are missing still
// has its thumbnail (beside the host's warning that the file was cut).
TEST(ThumbnailReads, OnlyTheFirstCell) {
    Fixture f;
    strip::Recipe recipe;
    recipe.trailer = strip::savedTrailer(50, 40, 30);
    recipe.framesWritten = 1;
    const std::string stripPath = f.files.path("strip.rpk"), thumb = f.files.path("thumb.png");
    strip::writeStrip(stripPath, recipe);
    reelhost::writeThumbnail(f.host, {stripPath, thumb, 16}, f.out);
    const imagefiles::WholeImage made = imagefiles::read(thumb);
    EXPECT_EQ(made.cols, 16);
    EXPECT_EQ(made.rows, 12);
}

// "-" is standard output: the same PNG, and no file named "-".
TEST(ThumbnailWrites, ToStandardOutputAsToAFile) {
    Fixture f;
    const std::string stripPath = f.files.path("strip.rpk"), thumb = f.files.path("thumb.png");
    strip::writeStrip(stripPath, strip::savedTrailer(3, 40, 30));
    reelhost::writeThumbnail(f.host, {stripPath, thumb, 16}, f.out);
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    reelhost::ThumbnailRequest request{stripPath, reelhost::StandardOutput, 16, stream};
    std::ostringstream report;
    reelhost::writeThumbnail(f.host, request, report);
    std::rewind(stream);
    std::vector<uint8_t> written;
    for (int c; (c = std::fgetc(stream)) != EOF;) written.push_back(uint8_t(c));
    std::fclose(stream);
    EXPECT_TRUE(written == strip::readFile(thumb));
    EXPECT_TRUE(report.str().empty());
    EXPECT_FALSE(fs::exists("-"));
}

struct Refusal {
    const char* name;
    void (*makeStrip)(const std::string& path);
    bool outputIsTheStrip, outputInAMissingFolder;
    int32_t size;
    const char* says;
};

const Refusal Refusals[] = {
    {"NotAStrip", [](const std::string& p) { strip::writeBytes(p, std::vector<uint8_t>(100, 'x')); }, false, false,
     256, "magic"},
    {"EmptyFile", [](const std::string& p) { strip::writeBytes(p, {}); }, false, false, 256, "the file is empty"},
    {"FirstCellMissing",
     [](const std::string& p) {
         strip::Recipe recipe;
         recipe.trailer = strip::savedTrailer(3, 400, 300);
         recipe.trailerOnly = true;
         strip::writeStrip(p, recipe);
     },
     false, false, 256, "the file ended early"},
    {"OutputOverTheStrip", [](const std::string& p) { strip::writeStrip(p, strip::savedTrailer(2, 8, 8)); }, true,
     false, 256, "is named twice"},
    {"OutputInAMissingFolder", [](const std::string& p) { strip::writeStrip(p, strip::savedTrailer(2, 8, 8)); },
     false, true, 256, "cannot be created"},
    {"SizeZero", [](const std::string& p) { strip::writeStrip(p, strip::savedTrailer(2, 8, 8)); }, false, false, 0,
     "the size 0 is outside 1 to 32767"},
};

class ThumbnailRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(ThumbnailRefuses, SaysWhyAndLeavesNothing) {
    Fixture f;
    const Refusal& refusal = GetParam();
    const std::string stripPath = f.files.path("strip.rpk");
    refusal.makeStrip(stripPath);
    const std::vector<uint8_t> before = strip::readFile(stripPath);
    const std::string thumb = refusal.outputIsTheStrip         ? stripPath
                              : refusal.outputInAMissingFolder ? f.files.path("missing") + "/thumb.png"
                                                               : f.files.path("thumb.png");
    const std::string message =
        failureOf([&] { reelhost::writeThumbnail(f.host, {stripPath, thumb, refusal.size}, f.out); });
    EXPECT_NE(message.find(refusal.says), std::string::npos) << message;
    EXPECT_TRUE(strip::readFile(stripPath) == before);
    if (refusal.outputInAMissingFolder) {
        EXPECT_FALSE(fs::exists(fs::path(thumb).parent_path()));
    } else if (!refusal.outputIsTheStrip) {
        EXPECT_FALSE(leftBehind(thumb));
    }
    EXPECT_EQ(f.host.buffersHeld(), 0);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ThumbnailRefuses, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
