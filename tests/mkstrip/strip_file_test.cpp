// Raw frames wrapped in a trailer: the file is the input's bytes, the zero run
// and the record; an input of any other length is refused and leaves no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "strip_builder.h"
#include "strip_file.h"

namespace {

struct RawCase {
    const char* name;
    int64_t extraBytes;     // added to (negative: taken from) frameCount cells of input
    const char* refusal;    // the start of the error; nullptr when the strip is written
};

class RawFrames : public testing::TestWithParam<RawCase> {};

TEST_P(RawFrames, WritesExactlyTheFramesOrRefuses) {
    // Three cells of 5 x (4 + 1 leading row); the width makes a 284-byte zero run.
    const strip::Trailer t = strip::trailer(3, 5, 4, 1);
    const int64_t cells = 3 * strip::cellBytes(t);
    std::vector<uint8_t> input(size_t(cells + GetParam().extraBytes));
    for (size_t i = 0; i < input.size(); ++i) input[i] = uint8_t(i * 7 + 3);

    strip::TempFiles files;
    const std::string rawPath = files.path("frames.raw"), stripPath = files.path("frames.rpk");
    strip::writeBytes(rawPath, input);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(rawPath.c_str(), "rb"), std::fclose);
    ASSERT_TRUE(in);

    if (!GetParam().refusal) {
        mkstrip::writeStripFile(stripPath, t, mkstrip::rawFrames(in.get(), t));
        std::vector<uint8_t> expected = input;
        expected.resize(expected.size() + 5 * 64 - 36, 0);
        const auto record = strip::encodeTrailer(t);
        expected.insert(expected.end(), record.begin(), record.end());
        EXPECT_EQ(strip::readFile(stripPath), expected);
        return;
    }
    try {
        mkstrip::writeStripFile(stripPath, t, mkstrip::rawFrames(in.get(), t));
        FAIL() << "the strip was written";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(GetParam().refusal, 0), 0u) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(stripPath));
}

INSTANTIATE_TEST_SUITE_P(Input, RawFrames,
                         testing::Values(RawCase{"Exact", 0, nullptr},
                                         RawCase{"OneByteShort", -1, "the raw frames end within frame 2;"},
                                         RawCase{"OneFrameShort", -100, "the raw frames end within frame 2;"},
                                         RawCase{"HalfTheFrames", -150, "the raw frames end within frame 1;"},
                                         RawCase{"OneByteMore", 1, "the raw frames hold more than 3 frames of 5 x 5"}),
                         [](const testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });

TEST(RawFramesSource, RefusesAStripOfNoFrames) {
    EXPECT_THROW(mkstrip::rawFrames(stdin, strip::trailer(0, 5, 4)), std::invalid_argument);
}

}  // namespace
