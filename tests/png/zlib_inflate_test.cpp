// Our zlib copies inflate's matches in pieces (cmake/patches): data that
// repeats with every period, so that deflate emits matches of that distance
// and of lengths below, at and beyond it, must inflate to itself, whether the
// output goes out whole or in small pieces as a PNG reader asks for scanlines
// (which makes matches reach back into inflate's window too).
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "png_files.h"

namespace {

struct Periodic {
    const char* name;
    size_t period;
};

class ZlibInflate : public testing::TestWithParam<Periodic> {};

// Repeats of a random pattern of the period, each cut off at a random length
// and followed by a few random bytes.
std::vector<uint8_t> periodicData(size_t period) {
    std::vector<uint8_t> data;
    uint32_t noise = uint32_t(period) * 2654435761u + 1;
    auto next = [&] { return noise = noise * 1103515245u + 12345u, uint8_t(noise >> 24); };
    std::vector<uint8_t> pattern(period);
    for (uint8_t& byte : pattern) byte = next();
    while (data.size() < 200000) {
        const size_t high = next();
        const size_t length = 3 + (high << 8 | next()) % (6 * period + 600);
        for (size_t i = 0; i < length; ++i) data.push_back(pattern[i % period]);
        for (int i = next() % 4; i > 0; --i) data.push_back(next());
    }
    return data;
}

// Inflates asking for at most piece bytes a call; a byte of room beyond the
// data shows output that does not end where it should.
std::vector<uint8_t> inflateInPieces(const std::vector<uint8_t>& packed, size_t size, size_t piece) {
    std::vector<uint8_t> out(size + 1);
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = const_cast<uint8_t*>(packed.data());
    stream.avail_in = uInt(packed.size());
    size_t done = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        const size_t asked = std::min(piece, out.size() - done);
        stream.next_out = out.data() + done;
        stream.avail_out = uInt(asked);
        result = inflate(&stream, Z_NO_FLUSH);
        done += asked - stream.avail_out;
    }
    EXPECT_EQ(result, Z_STREAM_END);
    inflateEnd(&stream);
    out.resize(done);
    return out;
}

TEST_P(ZlibInflate, GivesBackDataOfEveryPeriod) {
    const std::vector<uint8_t> data = periodicData(GetParam().period);
    uLongf packedSize = compressBound(uLong(data.size()));
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, data.data(), uLong(data.size()), 9), Z_OK);
    packed.resize(packedSize);
    ASSERT_LT(packed.size(), data.size() / 4) << "the data does not repeat enough for long matches";
    for (size_t piece : {data.size(), size_t(3921), size_t(7)})
        EXPECT_TRUE(inflateInPieces(packed, data.size(), piece) == data) << "output in pieces of " << piece << " bytes";
}

const Periodic Periods[] = {
    {"Run", 1},          {"Two", 2},        {"Three", 3},       {"Pixel", 4},       {"Five", 5},
    {"Seven", 7},        {"Eight", 8},      {"ThirtyOne", 31},  {"SixtyThree", 63}, {"SixtyFour", 64},
    {"SixtyFive", 65},   {"Hundred", 100},  {"MatchMax", 258},  {"Row", 3921},
};

INSTANTIATE_TEST_SUITE_P(Periods, ZlibInflate, testing::ValuesIn(Periods), pngtest::ByName());

}  // namespace
