// The fast path (8-bit RGB and RGBA) undoes every row filter as libspng
// encodes it, and on every path the zlib stream must be whole to its last
// byte: its end and its Adler-32 are checked even once every row is decoded,
// while what PNG writers leave around a whole stream is still read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <set>

#include "png_files.h"
#include "png_reader.h"
#include "strip_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pngtest::Layout;

constexpr int Grey = SPNG_COLOR_TYPE_GRAYSCALE, Rgb = SPNG_COLOR_TYPE_TRUECOLOR, Rgba = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;

pngtest::Image decode(const Bytes& png) {
    strip::TempFiles files;
    std::string path = files.path("test.png");
    strip::writeBytes(path, png);
    return pngtest::readWithCodec(path, 3);
}

Bytes inflated(const Bytes& png) {
    Bytes stream = pngtest::imageData(png), out(1 << 20);
    uLongf size = uLongf(out.size());
    if (uncompress(out.data(), &size, stream.data(), uLong(stream.size())) != Z_OK) throw std::runtime_error("bad fixture");
    out.resize(size);
    return out;
}

// Rows of several kinds, so that an adaptive encoder picks different filters:
// a gradient along the row (Sub), a copy of the row above (Up), noise.
std::vector<uint16_t> samplesOf(uint32_t width, uint32_t height, int channels) {
    std::vector<uint16_t> samples(size_t(width) * height * channels);
    size_t rowSamples = size_t(width) * channels;
    uint32_t noise = 99;
    for (size_t y = 0; y < height; ++y)
        for (size_t i = 0; i < rowSamples; ++i) {
            noise = noise * 1103515245u + 12345u;
            uint16_t& s = samples[y * rowSamples + i];
            switch (y % 3) {
            case 0: s = uint16_t((i / channels * 9 + i % channels * 50 + y) & 0xFF); break;
            case 1: s = uint16_t((samples[(y - 1) * rowSamples + i] + 1) & 0xFF); break;
            default: s = uint16_t(noise >> 24);
            }
        }
    return samples;
}

struct Filtering {
    const char* name;
    int colourType;
    int filters;
    uint8_t filterType;  // that the fixture must use, to be sure it is undone; Mixed: several
};

constexpr uint8_t Mixed = 0xFF;

class PngFastPath : public testing::TestWithParam<Filtering> {};

TEST_P(PngFastPath, UndoesTheFilterLibspngChose) {
    const Filtering& c = GetParam();
    const uint32_t width = 37, height = 9;
    int channels = c.colourType == Rgb ? 3 : 4;
    std::vector<uint16_t> samples = samplesOf(width, height, channels);
    Layout layout{c.colourType, 8};
    layout.filters = c.filters;
    Bytes png = pngtest::encodeWithSpng(layout, width, height, samples);

    Bytes raw = inflated(png);
    std::set<uint8_t> types;
    for (size_t row = 0; row < height; ++row) types.insert(raw[row * (width * channels + 1)]);
    if (c.filterType == Mixed)
        ASSERT_GE(types.size(), 2u) << "the fixture uses one filter only";
    else
        ASSERT_EQ(types.count(c.filterType), 1u) << "the fixture does not use filter " << int(c.filterType);

    Bytes rgba;
    for (size_t i = 0; i < samples.size(); i += channels) {
        for (int k = 0; k < channels; ++k) rgba.push_back(uint8_t(samples[i + k]));
        if (channels == 3) rgba.push_back(0xFF);
    }
    EXPECT_EQ(decode(png).pixels, rgba);
}

const Filtering Filterings[] = {
    {"RgbaNone", Rgba, SPNG_FILTER_CHOICE_NONE, 0},     {"RgbaSub", Rgba, SPNG_FILTER_CHOICE_SUB, 1},
    {"RgbaUp", Rgba, SPNG_FILTER_CHOICE_UP, 2},         {"RgbaAverage", Rgba, SPNG_FILTER_CHOICE_AVG, 3},
    {"RgbaPaeth", Rgba, SPNG_FILTER_CHOICE_PAETH, 4},   {"RgbSub", Rgb, SPNG_FILTER_CHOICE_SUB, 1},
    {"RgbAverage", Rgb, SPNG_FILTER_CHOICE_AVG, 3},     {"RgbPaeth", Rgb, SPNG_FILTER_CHOICE_PAETH, 4},
    // Adaptive: a filter chosen per row, Paeth after Sub and so on.
    {"RgbaAdaptive", Rgba, SPNG_FILTER_CHOICE_ALL, Mixed},  {"RgbAdaptive", Rgb, SPNG_FILTER_CHOICE_ALL, Mixed},
};

INSTANTIATE_TEST_SUITE_P(Filters, PngFastPath, testing::ValuesIn(Filterings), pngtest::ByName());

// A PNG put together by hand around a given zlib stream: unfiltered rows.
struct Picture {
    const char* name;
    int colourType, bitDepth, channels;
    uint32_t width, height;
};

size_t rowBytesOf(const Picture& p) { return size_t(p.width) * p.channels * p.bitDepth / 8; }

Bytes filteredRows(const Picture& p) {
    size_t rowBytes = rowBytesOf(p);
    Bytes rows;
    for (uint32_t y = 0; y < p.height; ++y) {
        rows.push_back(0);
        for (size_t x = 0; x < rowBytes; ++x) rows.push_back(uint8_t(x * 31 + y * 7));
    }
    return rows;
}

void appendChunk(Bytes& png, const char* type, const Bytes& data) {
    size_t at = png.size();
    for (int i = 0; i < 4; ++i) png.push_back(uint8_t(data.size() >> (24 - 8 * i)));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    png.resize(png.size() + 4);
    pngtest::fixCrc(png, at);
}

// pieces: the stream cut into this many IDAT chunks; between: chunks put
// after the image data.
Bytes pngAround(const Picture& p, const Bytes& stream, size_t pieces, const std::function<void(Bytes&)>& between) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    for (uint32_t side : {p.width, p.height})
        for (int i = 0; i < 4; ++i) header.push_back(uint8_t(side >> (24 - 8 * i)));
    header.insert(header.end(), {uint8_t(p.bitDepth), uint8_t(p.colourType), 0, 0, 0});
    appendChunk(png, "IHDR", header);
    size_t step = (stream.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < stream.size(); at += step)
        appendChunk(png, "IDAT", Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + step)));
    if (between) between(png);
    appendChunk(png, "IEND", {});
    return png;
}

Bytes deflated(const Bytes& data, int flush) {
    z_stream z{};
    deflateInit(&z, 6);
    Bytes out(deflateBound(&z, uLong(data.size())) + 16);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

struct Ending {
    const char* name;
    std::function<Bytes(const Picture&)> png;
    bool sound;
};

Bytes plain(const Picture& p, size_t pieces = 1, const std::function<void(Bytes&)>& between = {}) {
    return pngAround(p, deflated(filteredRows(p), Z_FINISH), pieces, between);
}

const Ending Endings[] = {
    {"Whole", [](const Picture& p) { return plain(p); }, true},
    {"InOneByteChunks", [](const Picture& p) { return plain(p, 1000); }, true},
    {"ChunksAfterTheImageData",
     [](const Picture& p) {
         return plain(p, 2, [](Bytes& png) {
             appendChunk(png, "IDAT", {});
             appendChunk(png, "tEXt", {'k', 0, 'v'});
         });
     },
     true},
    // libspng drops an ancillary chunk whose CRC is wrong.
    {"DamagedTextChunk",
     [](const Picture& p) {
         return plain(p, 1, [](Bytes& png) {
             appendChunk(png, "tEXt", {'k', 0, 'v'});
             png[png.size() - 1] ^= 1;
         });
     },
     true},
    {"BytesAfterTheStream",
     [](const Picture& p) {
         Bytes stream = deflated(filteredRows(p), Z_FINISH);
         stream.insert(stream.end(), {0, 0, 0});
         return pngAround(p, stream, 1, {});
     },
     true},
    // Every row is there; what follows them is damaged or missing.
    {"ChecksumWrong",
     [](const Picture& p) {
         Bytes stream = deflated(filteredRows(p), Z_FINISH);
         stream.back() ^= 0x01;
         return pngAround(p, stream, 2, {});
     },
     false},
    {"ChecksumMissing",
     [](const Picture& p) {
         Bytes stream = deflated(filteredRows(p), Z_FINISH);
         stream.resize(stream.size() - 4);
         return pngAround(p, stream, 1, {});
     },
     false},
    {"NoLastBlock", [](const Picture& p) { return pngAround(p, deflated(filteredRows(p), Z_SYNC_FLUSH), 1, {}); },
     false},
    {"ImageDataSplitByAChunk",
     [](const Picture& p) { return plain(p, 1, [](Bytes& png) {
         appendChunk(png, "tEXt", {'k', 0, 'v'});
         appendChunk(png, "IDAT", {});
     }); },
     false},
};

const Picture Pictures[] = {
    {"Rgba8", Rgba, 8, 4, 5, 4},  // the fast path, inflated on the caller's thread
    {"Rgb8", Rgb, 8, 3, 5, 4},    // the fast path, inflated on the caller's thread
    // The fast path, rows of more than a MiB: inflated on a thread of its own.
    {"Rgba8Tall", Rgba, 8, 4, 64, 6000},
    {"Rgb8Tall", Rgb, 8, 3, 64, 6000},
    {"Grey8", Grey, 8, 1, 5, 4},  // libspng
    {"Rgb16", Rgb, 16, 3, 5, 4},  // libspng
};

class PngStreamEnd : public testing::TestWithParam<std::tuple<Picture, Ending>> {};

TEST_P(PngStreamEnd, IsCheckedAfterTheLastRow) {
    const Picture& picture = std::get<0>(GetParam());
    const Ending& ending = std::get<1>(GetParam());
    Bytes png = ending.png(picture);
    if (ending.sound) {
        pngtest::Image image = decode(png);
        EXPECT_EQ(image.shape.cols, int32_t(picture.width));
        EXPECT_EQ(image.shape.rows, int32_t(picture.height));
        if (picture.bitDepth == 8) {
            // Every row, the alpha added where the file has none.
            Bytes rows = filteredRows(picture), rgba;
            for (size_t at = 0; at < rows.size(); at += rowBytesOf(picture) + 1)
                for (size_t x = 0; x < rowBytesOf(picture); x += picture.channels) {
                    rgba.insert(rgba.end(), rows.begin() + at + 1 + x, rows.begin() + at + 1 + x + picture.channels);
                    if (picture.channels == 1) rgba.insert(rgba.end(), 2, rgba.back());
                    if (picture.channels != 4) rgba.push_back(0xFF);
                }
            EXPECT_TRUE(image.pixels == rgba) << "the pixels differ from the rows written";
        }
        return;
    }
    try {
        decode(png);
        FAIL() << "read without an error";
    } catch (const host::HostError& e) {
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, PngStreamEnd, testing::Combine(testing::ValuesIn(Pictures), testing::ValuesIn(Endings)),
                         [](const testing::TestParamInfo<std::tuple<Picture, Ending>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
