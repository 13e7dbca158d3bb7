/*
 * Exercises PNG reading and writing through real files in a temporary folder. RGBA images go out
 * through writePng and come back through readPng, while grey and RGB files are made with stb,
 * because writePng is given RGBA samples. The last two tests feed both functions input they must
 * refuse with a PngError.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "png_image.h"
#include "strip_builder.h"

using reelhost::readPng;
using reelhost::writePng;

namespace {

// Every byte value in every plane, alpha 0 under coloured pixels included, so
// that any premultiplying, gamma or channel reordering shows.
std::vector<uint8_t> everyByteValue(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // Pixel p holds 41p + 7c in channel c, modulo 256: pixel 0 is 0, 7, 14, 21 and pixel 1 is 41,
    // 48, 55, 62. As 41 is odd, 256 pixels take a plane through all its values, which of the sizes
    // used here 256 x 5 alone reaches.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 4 * 13);
    return pixels;
}

}  // namespace

TEST(PngImage, RgbaBytesSurviveExactly) {
    strip::TempFiles files;
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {256, 5}};
    for (auto [width, height] : sizes) {
        std::string path = files.path("exact.png");
        std::vector<uint8_t> pixels = everyByteValue(width, height);
        writePng(path, width, height, pixels);
        reelhost::RgbaImage image = readPng(path);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.convertedFrom, "");
        EXPECT_EQ(image.pixels, pixels) << width << " x " << height;
    }
}

// What an editor may save instead: the pixels arrive as RGBA, opaque, and the caller is told.
TEST(PngImage, OtherLayoutsAreConvertedToOpaqueRgba) {
    strip::TempFiles files;
    const uint8_t grey[] = {0, 0x7F, 0xFF};
    const uint8_t rgb[] = {1, 2, 3, 0xFD, 0xFE, 0xFF, 0x40, 0x50, 0x60};
    struct Case {
        int channels;
        const uint8_t* samples;
        std::vector<uint8_t> expected;
        const char* from;
    } cases[] = {
        {1, grey, {0, 0, 0, 255, 0x7F, 0x7F, 0x7F, 255, 0xFF, 0xFF, 0xFF, 255}, "8-bit grey"},
        {3, rgb, {1, 2, 3, 255, 0xFD, 0xFE, 0xFF, 255, 0x40, 0x50, 0x60, 255}, "8-bit RGB"},
    };
    for (const Case& c : cases) {
        std::string path = files.path("other.png");
        // The last argument is the row stride in bytes, 3 pixels times the channels. stb returns 0
        // on failure, and reading on would then test nothing.
        ASSERT_TRUE(stbi_write_png(path.c_str(), 3, 1, c.channels, c.samples, 3 * c.channels));
        reelhost::RgbaImage image = readPng(path);
        EXPECT_EQ(image.pixels, c.expected) << c.from;
        EXPECT_EQ(image.convertedFrom, c.from);
    }
}

TEST(PngImage, UnreadableFilesAreRefusedByName) {
    strip::TempFiles files;
    std::string good = files.path("good.png");
    writePng(good, 4, 4, everyByteValue(4, 4));
    std::vector<uint8_t> bytes = strip::readFile(good);

    std::string notPng = files.path("text.png"), truncated = files.path("truncated.png");
    strip::writeBytes(notPng, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // Half the file still begins with the PNG signature, so the refusal has to come from the
    // damaged contents.
    strip::writeBytes(truncated, std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    for (const std::string& path : {notPng, truncated, files.path("missing.png")}) {
        try {
            readPng(path);
            ADD_FAILURE() << "read " << path;
        } catch (const reelhost::PngError& e) {
            // rfind from position 0 matches at the very start or not at all, so the message must
            // begin with the path.
            EXPECT_EQ(std::string(e.what()).rfind(path, 0), 0u) << e.what();
        }
    }
}

TEST(PngImage, WriteRefusesAnImageItCannotHold) {
    strip::TempFiles files;
    std::string path = files.path("refused.png");
    EXPECT_THROW(writePng(path, 0, 4, {}), reelhost::PngError);
    // 2 x 2 RGBA needs 16 bytes, so this buffer is one short.
    EXPECT_THROW(writePng(path, 2, 2, std::vector<uint8_t>(15)), reelhost::PngError);
    // These sides would need 4,294,705,156 bytes, beyond a signed 32-bit count.
    EXPECT_THROW(writePng(path, 32767, 32767, {}), reelhost::PngError);
}
