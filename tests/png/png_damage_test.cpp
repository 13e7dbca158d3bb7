// A PNG that is cut short, damaged or larger than the host holds is refused
// with one sentence that names the file and says why, whether the fault is in
// the header or far into the image data; nothing crashes.
#include <gtest/gtest.h>

#include <functional>

#include "png_files.h"
#include "png_reader.h"
#include "strip_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Several IDAT chunks, like every PNG the writer makes of a grid row.
Bytes goodPng() {
    strip::TempFiles files;
    std::string path = files.path("good.png");
    pngtest::Image image;
    image.shape = {1500, 200, 4};
    image.pixels = pngtest::testPixels(image.shape);
    pngtest::writeWithCodec(path, image, 4, 50);
    return strip::readFile(path);
}

pngtest::Chunk chunk(const Bytes& png, const std::string& type, size_t nth = 0) {
    for (const pngtest::Chunk& c : pngtest::chunksOf(png))
        if (c.type == type && nth-- == 0) return c;
    throw std::runtime_error("no such chunk: " + type);
}

void setBigEndian(Bytes& png, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = uint8_t(value >> (24 - 8 * i));
}

// The header of good, rewritten with a valid CRC.
Bytes withHeader(Bytes png, uint32_t width, uint32_t height, uint8_t interlace) {
    size_t at = chunk(png, "IHDR").offset;
    setBigEndian(png, at + 8, width);
    setBigEndian(png, at + 12, height);
    png[at + 8 + 12] = interlace;
    pngtest::fixCrc(png, at);
    return png;
}

struct Damage {
    const char* name;
    std::function<Bytes(Bytes)> damage;
    const char* reason;  // a part of the sentence
};

class PngDamage : public testing::TestWithParam<Damage> {};

TEST_P(PngDamage, IsRefusedInOneSentenceNamingTheFile) {
    const Damage& c = GetParam();
    strip::TempFiles files;
    std::string path = files.path("damaged.png");
    strip::writeBytes(path, c.damage(goodPng()));
    try {
        pngtest::readWithCodec(path, 16);
        FAIL() << "read without an error";
    } catch (const host::HostError& e) {
        std::string message = e.what();
        EXPECT_EQ(message.rfind(path, 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

Bytes cutTo(Bytes png, size_t size) {
    png.resize(size);
    return png;
}

const Damage Damages[] = {
    {"Empty", [](Bytes) { return Bytes(); }, "truncated"},
    {"NotAPng", [](Bytes) { return Bytes(100, 'x'); }, "not a PNG file"},
    {"CutInTheHeader", [](Bytes png) { return cutTo(png, 20); }, "truncated"},
    {"CutInTheFirstImageData", [](Bytes png) { return cutTo(png, chunk(png, "IDAT").offset + 100); }, "truncated"},
    {"CutBetweenImageDataChunks", [](Bytes png) { return cutTo(png, chunk(png, "IDAT", 2).offset); }, "truncated"},
    {"CutBeforeTheEndChunk", [](Bytes png) { return cutTo(png, png.size() - 12); }, "truncated"},
    // The file whole, its image data not: the end chunk comes while rows are missing.
    {"LastImageDataChunkMissing",
     [](Bytes png) {
         pngtest::Chunk last{};
         for (const pngtest::Chunk& c : pngtest::chunksOf(png))
             if (c.type == "IDAT") last = c;
         png.erase(png.begin() + last.offset, png.begin() + last.offset + 12 + last.length);
         return png;
     },
     "truncated"},
    {"ImageDataChecksumWrong",
     [](Bytes png) {
         png[chunk(png, "IDAT", 1).offset + 50] ^= 0x10;
         return png;
     },
     "damaged"},
    {"HeaderChecksumWrong",
     [](Bytes png) {
         png[chunk(png, "IHDR").offset + 15] ^= 1;  // the height's low byte
         return png;
     },
     "checksum"},
    // Damage that only the zlib stream can show: chunk CRCs made to match.
    {"CompressedDataDamaged",
     [](Bytes png) {
         pngtest::Chunk idat = chunk(png, "IDAT", 1);
         for (size_t i = 8; i < idat.length; i += 97) png[idat.offset + 8 + i] ^= 0x5A;
         pngtest::fixCrc(png, idat.offset);
         return png;
     },
     "damaged"},
    {"StreamChecksumWrong",
     [](Bytes png) {
         pngtest::Chunk last = chunk(png, "IEND");
         size_t lastIdat = 0;
         for (const pngtest::Chunk& c : pngtest::chunksOf(png))
             if (c.type == "IDAT") lastIdat = c.offset;
         png[last.offset - 5] ^= 0x01;  // the Adler-32's low byte, just before the last IDAT's CRC
         pngtest::fixCrc(png, lastIdat);
         return png;
     },
     "damaged"},
    // A 64 KiB window (CINFO 8), which zlib does not allow, with the header's
    // check bits and the chunk's CRC made to match: refused by every decoder.
    {"WindowLargerThanZlibAllows",
     [](Bytes png) {
         const size_t idat = chunk(png, "IDAT").offset;
         png[idat + 8] = 0x88;
         png[idat + 9] = uint8_t(31 - (0x88 << 8) % 31);
         pngtest::fixCrc(png, idat);
         return png;
     },
     "damaged"},
    {"WiderThanTheHost", [](Bytes png) { return withHeader(png, 32768, 200, 0); }, "32768 x 200 pixels; the host holds at most 32767 x 32767"},
    {"TallerThanTheHost", [](Bytes png) { return withHeader(png, 1500, 40000, 0); }, "1500 x 40000 pixels"},
    {"InterlacedTooLargeToHoldWhole", [](Bytes png) { return withHeader(png, 30000, 30000, 1); },
     "interlaced 30000 x 30000 image"},
};

INSTANTIATE_TEST_SUITE_P(Files, PngDamage, testing::ValuesIn(Damages), pngtest::ByName());

}  // namespace
