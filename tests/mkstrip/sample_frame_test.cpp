// A sample frame's colours are the same bytes whatever the target's floating
// point: the Windows and the native mkstrip write the same strips.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sample_frame.h"

namespace {

struct ColourCase {
    const char* name;
    int32_t frame;
    std::array<uint8_t, 4> border, inside;
};

class SampleColours : public testing::TestWithParam<ColourCase> {};

TEST_P(SampleColours, BorderIsThreeFifthsOfTheColourExactly) {
    // 8 x 8 is too small a frame for its number: only the colour and the border.
    const strip::Trailer t = strip::trailer(1, 8, 8);
    std::vector<uint8_t> cell(size_t(strip::cellBytes(t)));
    mkstrip::paintSampleCell(t, GetParam().frame, cell.data());
    const size_t inside = (3 * 8 + 3) * 4;
    EXPECT_EQ(std::vector<uint8_t>(cell.begin(), cell.begin() + 4),
              std::vector<uint8_t>(GetParam().border.begin(), GetParam().border.end()));
    EXPECT_EQ(std::vector<uint8_t>(cell.begin() + inside, cell.begin() + inside + 4),
              std::vector<uint8_t>(GetParam().inside.begin(), GetParam().inside.end()));
}

// 225 and 175 x 0.6 are whole numbers that extended precision puts just below.
const ColourCase Colours[] = {
    {"Frame0", 0, {145, 65, 65, 255}, {242, 109, 109, 255}},
    {"Frame3", 3, {145, 65, 135, 255}, {242, 109, 225, 255}},
    {"Frame12", 12, {65, 145, 105, 255}, {109, 242, 175, 255}},
};
INSTANTIATE_TEST_SUITE_P(Frames, SampleColours, testing::ValuesIn(Colours),
                         [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

}  // namespace
