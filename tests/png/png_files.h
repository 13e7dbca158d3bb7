// PNG test fixtures: images written and read through the codec a band of rows
// at a time as the host does, PNGs of every layout made by libspng's own
// encoder, and a check of a PNG's chunks and zlib stream that does not use
// the codec.
#pragma once

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image_rows.h"

namespace pngtest {

struct Image {
    host::ImageShape shape;
    std::vector<uint8_t> pixels;  // rows from the top, 4 bytes a pixel
    std::string convertedFrom;
};

// Distinct bytes in every plane, smooth runs mixed with noise, so that the
// compressed rows hold both matches and literals.
std::vector<uint8_t> testPixels(const host::ImageShape& shape);

// Writes the image with pngWriter, band rows per call.
void writeWithCodec(const std::string& path, const Image& image, int threads, int32_t band);
// Reads it with openPng, band rows per call.
Image readWithCodec(const std::string& path, int32_t band = 5);

// The PNG's pixels as libspng decodes them to 8-bit RGBA; empty when it
// refuses the file.
std::vector<uint8_t> decodeWithSpng(const std::vector<uint8_t>& png);

// A PNG of the given layout encoded by libspng; samples are one value per
// channel per pixel, rows from the top. palette: RGB triples; transparency:
// the tRNS values (palette alphas, or one grey or RGB colour).
struct Layout {
    int colourType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;
    std::vector<uint16_t> transparency;
    int filters = SPNG_FILTER_CHOICE_ALL;  // the row filters libspng may choose from
};
std::vector<uint8_t> encodeWithSpng(const Layout& layout, uint32_t width, uint32_t height,
                                    const std::vector<uint16_t>& samples);

struct Chunk {
    std::string type;
    size_t offset;  // of its length field in the file
    uint32_t length;
};
// The chunks of a PNG file up to its end chunk, each with a checked CRC;
// empty when the file does not parse.
std::vector<Chunk> chunksOf(const std::vector<uint8_t>& png);
// The data of the IDAT chunks, joined.
std::vector<uint8_t> imageData(const std::vector<uint8_t>& png);
// How many bytes of stream make a whole zlib stream, Adler-32 included; 0
// when it never ends.
size_t zlibStreamLength(const std::vector<uint8_t>& stream);
// Whether the IDAT chunks hold one complete zlib stream, Adler-32 included.
bool idatIsOneZlibStream(const std::vector<uint8_t>& png);
// Recomputes the CRC of the chunk whose length field is at offset.
void fixCrc(std::vector<uint8_t>& png, size_t offset);
// Recomputes the CRC of every whole chunk after the signature, up to the first
// that the file cuts short.
void fixCrcs(std::vector<uint8_t>& png);

// Names each row of a test table by its name field.
struct ByName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

}  // namespace pngtest
