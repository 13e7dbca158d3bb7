// Every layout a PNG may have becomes 8-bit RGBA: opaque unless the file has
// alpha or transparency, low depths scaled to the full byte, 16-bit samples
// cut to their high byte; and the caller is told what the file held.
#include <gtest/gtest.h>

#include "png_files.h"
#include "strip_builder.h"

namespace {

using pngtest::Layout;

constexpr int Grey = SPNG_COLOR_TYPE_GRAYSCALE, Rgb = SPNG_COLOR_TYPE_TRUECOLOR, Palette = SPNG_COLOR_TYPE_INDEXED,
              GreyAlpha = SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, Rgba = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;

// A 3 x 2 image.
struct Decoding {
    const char* name;
    // Members a table row leaves out keep the defaults of Layout: not interlaced, no palette, no
    // transparency, all filters allowed.
    Layout layout;
    // One value per channel, so 6 for grey or palette and up to 24 for RGBA, none larger than the
    // bit depth can hold.
    std::vector<uint16_t> samples;
    // Always 24 bytes, whatever the layout: 6 pixels of 4 bytes.
    std::vector<uint8_t> rgba;
    // Empty when the file already holds 8-bit RGBA; interlacing alone does not count as a
    // conversion.
    const char* convertedFrom;
};

class PngDecoding : public testing::TestWithParam<Decoding> {};

// Goes through a real file because the codec reads from a FILE. Bands of one row make every row a
// getRows call of its own, so the reader must keep its place between calls.
pngtest::Image decode(const std::vector<uint8_t>& png) {
    strip::TempFiles files;
    std::string path = files.path("layout.png");
    strip::writeBytes(path, png);
    return pngtest::readWithCodec(path, 1);
}

// libspng encodes the fixture and the codec reads it, but the expected pixels are written out by
// hand in the table, so they depend on neither.
TEST_P(PngDecoding, GivesRgbaAndSaysWhatTheFileHeld) {
    const Decoding& c = GetParam();
    pngtest::Image image = decode(pngtest::encodeWithSpng(c.layout, 3, 2, c.samples));
    EXPECT_EQ(image.shape.cols, 3);
    EXPECT_EQ(image.shape.rows, 2);
    EXPECT_EQ(image.pixels, c.rgba);
    EXPECT_EQ(image.convertedFrom, c.convertedFrom);
}

// Low depths are stretched so that their largest value becomes 255: a 2-bit 1 becomes 0x55 and a
// 4-bit 8 becomes 136. 16-bit samples are cut, not rounded: 0x03FF gives 3 and 0x00FF gives 0.
// Grey is repeated in R, G and B.
const Decoding Decodings[] = {
    {"Rgba8", {Rgba, 8}, {1, 2, 3, 0, 250, 251, 252, 253, 0, 0, 0, 255, 9, 8, 7, 6, 5, 4, 3, 2, 255, 255, 255, 1},
     {1, 2, 3, 0, 250, 251, 252, 253, 0, 0, 0, 255, 9, 8, 7, 6, 5, 4, 3, 2, 255, 255, 255, 1}, ""},
    {"Rgba16",
     {Rgba, 16},
     {0x0102, 0x03FF, 0xFF00, 0x8081, 0, 0xFFFF, 0x1234, 0x5678, 1, 2, 3, 4,
      0xA0A1, 0xB0B1, 0xC0C1, 0xD0D1, 0x00FF, 0xFF00, 0x7F80, 0x807F, 9, 0x0900, 0x0909, 0x9000},
     {1, 3, 0xFF, 0x80, 0, 0xFF, 0x12, 0x56, 0, 0, 0, 0, 0xA0, 0xB0, 0xC0, 0xD0, 0, 0xFF, 0x7F, 0x80, 0, 9, 9, 0x90},
     "16-bit RGBA"},
    {"Rgb8", {Rgb, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252, 0, 0, 0, 255, 255, 255},
     {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 250, 251, 252, 255, 0, 0, 0, 255, 255, 255, 255, 255}, "8-bit RGB"},
    // The transparent colour is matched on all 16 bits, not on the high byte kept.
    {"Rgb16Transparent",
     {Rgb, 16, false, {}, {0x1000, 0x2000, 0x3000}},
     {0x1000, 0x2000, 0x3000, 0x1001, 0x2000, 0x3000, 0xFFFF, 0, 0x8000, 0x1000, 0x2000, 0x3000, 1, 2, 3, 0x10FF,
      0x20FF, 0x30FF},
     {0x10, 0x20, 0x30, 0, 0x10, 0x20, 0x30, 255, 0xFF, 0, 0x80, 255, 0x10, 0x20, 0x30, 0, 0, 0, 0, 255, 0x10, 0x20,
      0x30, 255},
     "16-bit RGB with transparency"},
    {"Grey1", {Grey, 1}, {0, 1, 1, 1, 0, 0},
     {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255},
     "1-bit grey"},
    {"Grey2", {Grey, 2}, {0, 1, 2, 3, 2, 1},
     {0, 0, 0, 255, 0x55, 0x55, 0x55, 255, 0xAA, 0xAA, 0xAA, 255, 255, 255, 255, 255, 0xAA, 0xAA, 0xAA, 255, 0x55,
      0x55, 0x55, 255},
     "2-bit grey"},
    {"Grey4", {Grey, 4}, {0, 5, 15, 8, 1, 10},
     {0, 0, 0, 255, 85, 85, 85, 255, 255, 255, 255, 255, 136, 136, 136, 255, 17, 17, 17, 255, 170, 170, 170, 255},
     "4-bit grey"},
    {"Grey8Transparent", {Grey, 8, false, {}, {0x7F}}, {0, 0x7F, 0xFF, 0x7F, 0x80, 3},
     {0, 0, 0, 255, 0x7F, 0x7F, 0x7F, 0, 255, 255, 255, 255, 0x7F, 0x7F, 0x7F, 0, 0x80, 0x80, 0x80, 255, 3, 3, 3, 255},
     "8-bit grey with transparency"},
    {"Grey16", {Grey, 16}, {0x1234, 0xFFFF, 0x00FF, 0x0100, 0x8000, 0x7FFF},
     {0x12, 0x12, 0x12, 255, 255, 255, 255, 255, 0, 0, 0, 255, 1, 1, 1, 255, 0x80, 0x80, 0x80, 255, 0x7F, 0x7F, 0x7F,
      255},
     "16-bit grey"},
    {"GreyAlpha8", {GreyAlpha, 8}, {10, 0, 20, 128, 30, 255, 40, 1, 50, 2, 60, 3},
     {10, 10, 10, 0, 20, 20, 20, 128, 30, 30, 30, 255, 40, 40, 40, 1, 50, 50, 50, 2, 60, 60, 60, 3},
     "8-bit grey with alpha"},
    {"GreyAlpha16", {GreyAlpha, 16}, {0x0AFF, 0x00FF, 0x1400, 0x8001, 0xFFFF, 0xFFFF, 0, 0, 1, 0x100, 0x7F7F, 0x8080},
     {10, 10, 10, 0, 20, 20, 20, 0x80, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 1, 0x7F, 0x7F, 0x7F, 0x80},
     "16-bit grey with alpha"},
    // Entries past the end of tRNS are opaque.
    {"Palette2Transparent", {Palette, 2, false, {10, 20, 30, 40, 50, 60, 70, 80, 90, 250, 251, 252}, {0, 0x80}},
     {0, 1, 2, 3, 1, 0},
     {10, 20, 30, 0, 40, 50, 60, 0x80, 70, 80, 90, 255, 250, 251, 252, 255, 40, 50, 60, 0x80, 10, 20, 30, 0},
     "2-bit palette with transparency"},
    {"Palette8", {Palette, 8, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {2, 1, 0, 0, 2, 2},
     {7, 8, 9, 255, 4, 5, 6, 255, 1, 2, 3, 255, 1, 2, 3, 255, 7, 8, 9, 255, 7, 8, 9, 255}, "8-bit palette"},
    {"InterlacedRgba8", {Rgba, 8, true}, {1, 2, 3, 0, 250, 251, 252, 253, 0, 0, 0, 255, 9, 8, 7, 6, 5, 4, 3, 2, 255, 255, 255, 1},
     {1, 2, 3, 0, 250, 251, 252, 253, 0, 0, 0, 255, 9, 8, 7, 6, 5, 4, 3, 2, 255, 255, 255, 1}, ""},
};

// ByName turns the name field into part of the test's name, so names must be unique within a table
// and made of characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Layouts, PngDecoding, testing::ValuesIn(Decodings), pngtest::ByName());

// Interlaced rows arrive pass by pass over the whole image; what the reader
// gives must be the image as the same PNG without interlacing gives it.
struct Interlacing {
    const char* name;
    Layout layout;
    // Must agree with the layout's colour type, as it sets how many samples are made; a palette
    // pixel is one index.
    int channels;
};

class PngInterlaced : public testing::TestWithParam<Interlacing> {};

// The expected image comes from the same codec, so this shows only that interlacing changes
// nothing; PngDecoding checks the values themselves.
TEST_P(PngInterlaced, DecodesLikeTheSameImageWithoutInterlacing) {
    const Interlacing& c = GetParam();
    // Adam7's second pass starts at column 4 and its third at row 4, so the 3 x 2 images above
    // leave both empty.
    const uint32_t width = 13, height = 11;  // every pass has rows and columns, some partial
    std::vector<uint16_t> samples(width * height * c.channels);
    uint16_t limit = uint16_t((1u << c.layout.bitDepth) - 1);
    // An index must name an existing entry: 15 palette bytes make 5 entries, so the limit is 4,
    // though 4 bits could hold 15.
    if (c.layout.colourType == Palette) limit = uint16_t(c.layout.palette.size() / 3 - 1);
    // limit + 1u is computed in 32 bits, so at depth 16 it is 65536 rather than wrapping to 0.
    // With 5 palette entries the samples run 0, 3, 1, 4, 2 and repeat; at depth 1 they alternate,
    // and the odd width turns that into a chequerboard, where a misplaced pixel can show.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t((i * 40503u) % (limit + 1u));

    Layout plain = c.layout;
    // Everything but the interlacing stays equal, so a difference between the two results can come
    // only from how the passes are handled.
    plain.interlaced = false;
    pngtest::Image expected = decode(pngtest::encodeWithSpng(plain, width, height, samples));
    pngtest::Image image = decode(pngtest::encodeWithSpng(c.layout, width, height, samples));
    EXPECT_EQ(image.pixels, expected.pixels);
    EXPECT_EQ(image.convertedFrom, expected.convertedFrom);
}

// Covers whole bytes, two-byte samples, pixels smaller than a byte, and palette lookup. The last
// has 5 entries but 3 alphas, so its final two entries are opaque.
const Interlacing Interlacings[] = {
    {"Rgba8", {Rgba, 8, true}, 4},
    {"Rgb16", {Rgb, 16, true}, 3},
    {"Grey1", {Grey, 1, true}, 1},
    {"Palette4Transparent", {Palette, 4, true, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, {1, 2, 3}}, 1},
};

INSTANTIATE_TEST_SUITE_P(Layouts, PngInterlaced, testing::ValuesIn(Interlacings), pngtest::ByName());

}  // namespace
