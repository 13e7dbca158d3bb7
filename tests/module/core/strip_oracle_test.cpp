// The tests' own expectations, checked against values worked out by hand
// before the module's tests rely on them.
#include <gtest/gtest.h>

#include "strip_builder.h"

namespace {

TEST(StripOracle, PiecesOfThreeHundredFrames) {
    const auto pieces = strip::expectedPieces(strip::trailer(300, 320, 240));
    ASSERT_EQ(pieces.size(), 500u);
    EXPECT_EQ(pieces[1].kind, strip::Piece::Gap);
    EXPECT_EQ(pieces[1].left, 320);
    EXPECT_EQ(pieces[1].right, 330);
    EXPECT_EQ(pieces[2].index, 1);
    EXPECT_EQ(pieces[2].left, 330);
    EXPECT_EQ(pieces[2].right, 650);
    EXPECT_EQ(pieces.back().index, 299);
    EXPECT_EQ(pieces.back().top, 23760);
    EXPECT_EQ(pieces.back().left, 660);
    EXPECT_EQ(pieces.back().bottom, 24000);
    EXPECT_EQ(pieces.back().right, 980);
}

TEST(StripOracle, WorkedGridOfFiveHundredFramesWithLeadingRows) {
    const strip::Grid g = strip::expectedGrid(strip::trailer(500, 160, 120, 8));
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.rows, 167);
    EXPECT_EQ(g.imageCols, 500);
    EXPECT_EQ(g.imageRows, 21376);
}

}  // namespace
