// The byte runs and big-endian numbers of the format.
#include <gtest/gtest.h>

#include <vector>

#include "format/byte_helpers.h"

namespace {

// Checks the big-endian load and store of 2 and 4 bytes against fixed values, and a byte fill at
// four offsets and thirteen counts for stray or missing writes.
TEST(ByteHelpers, BigEndianLoadAndStore) {
    uint8_t b[4] = {0x54, 0x71, 0x70, 0x6B};
    EXPECT_EQ(loadBE(b, 4), 0x5471706Bu);
    EXPECT_EQ(loadBE(b, 2), 0x5471u);
    uint8_t out[4] = {};
    storeBE(out, 4, 0x0102A0FFu);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x01, 0x02, 0xA0, 0xFF}));
    storeBE(out, 2, 0xBEEF);
    EXPECT_EQ(out[0], 0xBE);
    EXPECT_EQ(out[1], 0xEF);
}

TEST(ByteHelpers, FillBytesSetsExactlyTheRunAtAnyAlignment) {
    for (int32_t offset = 0; offset < 4; ++offset)
        for (int32_t count : {-5, 0, 1, 2, 3, 4, 5, 7, 8, 9, 31, 64, 67}) {
            // The run starts at 8 to 11 and ends at 78 at the latest, so bytes on both sides can
            // show an overrun; a count of -5 must change nothing.
            std::vector<uint8_t> buf(96, 0x11);
            fillBytes(buf.data() + 8 + offset, count, 0xBF);
            for (int32_t i = 0; i < 96; ++i) {
                const bool inside = i >= 8 + offset && i < 8 + offset + count;
                ASSERT_EQ(buf[i], inside ? 0xBF : 0x11) << "offset " << offset << " count " << count << " at " << i;
            }
        }
}

}  // namespace
