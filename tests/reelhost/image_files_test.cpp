// The image files reelhost reads and writes, through the factory: PNG and PAM
// keep every RGBA byte, other layouts arrive as opaque RGBA, and files that
// cannot be read are refused by name with their reason.
#include <gtest/gtest.h>

#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "image_file_support.h"
#include "image_files.h"
#include "strip_builder.h"

namespace {

// Every byte value in every plane, alpha 0 under coloured pixels included, so
// that any premultiplying, gamma or channel reordering shows.
std::vector<uint8_t> everyByteValue(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // Taken modulo 256. Channels in a pixel differ by 7 and neighbouring pixels by 41 (4 * 7 +
    // 13), an odd step, so each plane runs through all 256 values in 256 pixels: the 256 x 5 image
    // has them, the smaller ones do not. Pixel 243, for example, is 235, 242, 249 with alpha 0.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 4 * 13);
    return pixels;
}

// The text returned after a successful read matches none of the expected messages, so a file
// wrongly accepted fails the comparison. Other exceptions pass through and fail the test by
// themselves.
std::string messageOf(const std::string& path) {
    try {
        imagefiles::read(path);
    } catch (const host::HostError& e) {
        return e.what();
    }
    return "read without an error";
}

class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, RgbaBytesSurviveExactlyInOneCallOrManyRows) {
    strip::TempFiles files;
    // The heights make the row counts matter: 3 rows go out as 2 and 1, 5 rows as 2, 2 and 1, and
    // for a height of 1 the 2 is cut down by write.
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {256, 5}};
    for (auto [width, height] : sizes)
        for (int32_t rowsPerCall : {1, 2, height}) {
            const std::string path = files.path(std::string("exact.") + GetParam());
            const std::vector<uint8_t> pixels = everyByteValue(width, height);
            imagefiles::write(path, width, height, pixels, rowsPerCall);
            imagefiles::WholeImage image = imagefiles::read(path);
            EXPECT_EQ(image.cols, width);
            EXPECT_EQ(image.rows, height);
            // Empty for a file that already holds RGBA; the text names a layout only when the
            // pixels were converted.
            EXPECT_EQ(image.convertedFrom, "");
            EXPECT_EQ(image.pixels, pixels) << width << " x " << height << ", " << rowsPerCall << " rows a call";
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values("png", "pam", "PAM"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(PamFiles, AreTheNetpbmHeaderAndTheRowsAsTheyCame) {
    strip::TempFiles files;
    const std::string path = files.path("two.pam");
    imagefiles::write(path, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::string header = "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<uint8_t> expected(header.begin(), header.end());
    for (uint8_t b = 1; b <= 8; ++b) expected.push_back(b);
    // The whole file is compared, so nothing may stand between ENDHDR's newline and the first
    // pixel or after the last.
    EXPECT_EQ(strip::readFile(path), expected);
}

// What another tool may write instead: the pixels arrive as RGBA, opaque, and the caller is told.
TEST(ImageFiles, OtherLayoutsAreConvertedToOpaqueRgba) {
    strip::TempFiles files;
    const uint8_t grey[] = {0, 0x7F, 0xFF};
    const uint8_t rgb[] = {1, 2, 3, 0xFD, 0xFE, 0xFF, 0x40, 0x50, 0x60};
    const std::vector<uint8_t> rgbAsRgba = {1, 2, 3, 255, 0xFD, 0xFE, 0xFF, 255, 0x40, 0x50, 0x60, 255};

    std::string path = files.path("grey.png");
    // The last argument is the row stride in bytes: 3 for three grey pixels, 9 for three RGB ones
    // below.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 3, 1, 1, grey, 3));
    imagefiles::WholeImage image = imagefiles::read(path);
    // Each grey value is repeated in red, green and blue, and alpha is 255.
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 0, 255, 0x7F, 0x7F, 0x7F, 255, 0xFF, 0xFF, 0xFF, 255}));
    EXPECT_EQ(image.convertedFrom, "8-bit grey");

    path = files.path("rgb.png");
    ASSERT_TRUE(stbi_write_png(path.c_str(), 3, 1, 3, rgb, 9));
    image = imagefiles::read(path);
    EXPECT_EQ(image.pixels, rgbAsRgba);
    EXPECT_EQ(image.convertedFrom, "8-bit RGB");

    // Rows of RGB are widened in place: several rows at once, the last pixel of each included.
    path = files.path("rgb.pam");
    const std::string header = "P7\n# from a pipeline\nWIDTH 3\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (int row = 0; row < 2; ++row) bytes.insert(bytes.end(), rgb, rgb + 9);
    strip::writeBytes(path, bytes);
    image = imagefiles::read(path);
    std::vector<uint8_t> twoRows = rgbAsRgba;
    twoRows.insert(twoRows.end(), rgbAsRgba.begin(), rgbAsRgba.end());
    EXPECT_EQ(image.pixels, twoRows);
    EXPECT_EQ(image.convertedFrom, "8-bit RGB");
}

// One unreadable PAM file and the exact message it must give. reason is appended straight to the
// path, so it begins with its own space or colon.
struct BadPam {
    const char* name;
    std::string header;
    size_t rasterBytes;  // after the header
    std::string reason;  // what the message says after the file's name
};

// The header after its P7 line, so a case can put other lines in between. It promises 2 * 2 * 4 =
// 16 bytes. It stands above BadPams because that table is built from it at start-up, in order of
// definition.
const std::string Rgba2x2 = "WIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";

// Most rasters have the size their header calls for, so that only the named defect can cause the
// refusal: the 16-bit case has 2 * 2 * 4 * 2 = 32 bytes. A width of 2000000000 passes the field's
// own range and fails only the width limit, 536870911, the largest width whose 4-byte pixels still
// fit in 2147483647 bytes. 30000 x 30000 needs 3600000000 bytes, more than a signed 32-bit number
// holds.
const BadPam BadPams[] = {
    {"RasterShorterThanTheHeaderSays", "P7\n" + Rgba2x2, 15,
     " is cut short: its header promises 2 x 2 pixels of 4 bytes (16 bytes), but only 15 follow it"},
    {"HugeSizeInASmallFile", "P7\nWIDTH 30000\nHEIGHT 30000\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 16,
     " is cut short: its header promises 30000 x 30000 pixels of 4 bytes (3600000000 bytes), but only 16 follow it"},
    {"WiderThanAnyRow", "P7\nWIDTH 2000000000\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 16,
     " is 2000000000 pixels wide; reelhost reads at most 536870911"},
    {"NumberTooLarge", "P7\nWIDTH 99999999999\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 16,
     ": its header gives WIDTH as '99999999999', not a whole number from 1 to 2147483647"},
    {"NumberNotDigits", "P7\nWIDTH 2\nHEIGHT -2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 16,
     ": its header gives HEIGHT as '-2', not a whole number from 1 to 2147483647"},
    {"ZeroWidth", "P7\nWIDTH 0\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 0,
     ": its header gives WIDTH as '0', not a whole number from 1 to 2147483647"},
    {"FieldTwice", "P7\nWIDTH 2\n" + Rgba2x2, 16, ": its header gives WIDTH twice"},
    {"FieldMissing", "P7\nWIDTH 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 16,
     ": its header has no HEIGHT"},
    {"NoEnd", "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\n", 0, ": its header ends without ENDHDR"},
    {"UnknownLine", "P7\nWIDTH 2\nHEIGHT 2\nCOLOUR red\n", 0, ": its header has an unknown line 'COLOUR red'"},
    {"NotP7", "P6\n2 2\n255\n", 12, " is not a PAM file: it does not start with P7"},
    {"Greyscale", "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n", 4,
     " holds GRAYSCALE samples of depth 1; reelhost reads RGB_ALPHA of depth 4 or RGB of depth 3"},
    {"DepthAgainstTupleType", "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 12,
     " holds RGB_ALPHA samples of depth 3; reelhost reads RGB_ALPHA of depth 4 or RGB of depth 3"},
    {"NoTupleType", "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nENDHDR\n", 16,
     " holds no TUPLTYPE samples of depth 4; reelhost reads RGB_ALPHA of depth 4 or RGB of depth 3"},
    {"SixteenBit", "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n", 32,
     " has MAXVAL 65535; reelhost reads 8-bit samples, MAXVAL 255"},
};

class PamRefused : public ::testing::TestWithParam<BadPam> {};

TEST_P(PamRefused, ByNameWithItsReason) {
    const BadPam& bad = GetParam();
    strip::TempFiles files;
    const std::string path = files.path("bad.pam");
    std::vector<uint8_t> bytes(bad.header.begin(), bad.header.end());
    // The raster's content plays no part, only its length.
    bytes.resize(bytes.size() + bad.rasterBytes, 0x5A);
    strip::writeBytes(path, bytes);
    // Compared whole, so wording, numbers and the path in front all count.
    EXPECT_EQ(messageOf(path), path + bad.reason);
}

INSTANTIATE_TEST_SUITE_P(Headers, PamRefused, ::testing::ValuesIn(BadPams),
                         [](const ::testing::TestParamInfo<BadPam>& info) { return std::string(info.param.name); });

TEST(PngFiles, UnreadableOnesAreRefusedByName) {
    strip::TempFiles files;
    const std::string good = files.path("good.png");
    imagefiles::write(good, 4, 4, everyByteValue(4, 4));
    const std::vector<uint8_t> bytes = strip::readFile(good);

    const std::string notPng = files.path("text.png"), truncated = files.path("truncated.png");
    strip::writeBytes(notPng, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // Half the file still begins with the PNG signature, so a look at the first bytes is not
    // enough to refuse it, unlike the text file.
    strip::writeBytes(truncated, std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    for (const std::string& path : {notPng, truncated})
        EXPECT_EQ(messageOf(path).rfind(path + ": ", 0), 0u) << messageOf(path);
}

TEST(ImageFiles, OnlyPngAndPamNamesAreTaken) {
    EXPECT_EQ(images::imageFormatOf("a/b.PNG"), images::ImageFormat::Png);
    EXPECT_EQ(images::imageFormatOf("b.pam"), images::ImageFormat::Pam);
    // Only the ending of the last path part counts: a .png in the folder's name or before another
    // extension is not enough. No file of these names has to exist.
    for (const char* name : {"grid.ppm", "grid", "dir.png/grid", "grid.png.reelpack"}) {
        try {
            images::imageFormatOf(name);
            ADD_FAILURE() << "took " << name;
        } catch (const host::HostError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(name) + ": the name must end in .png or .pam, the two image "
                                                                 "formats reelhost knows");
        }
    }
}

// A writer is given exactly its image's rows; anything else is an error, never a short file.
TEST(ImageFiles, WritersRefuseTheWrongNumberOfRows) {
    strip::TempFiles files;
    for (const char* ext : {"png", "pam"}) {
        const std::string path = files.path(std::string("rows.") + ext);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::unique_ptr<host::RowSink> sink = images::imageWriter(out, path, 1);
        host::ImageShape shape;
        shape.cols = 2;
        shape.rows = 3;
        sink->begin(shape);
        // One row more than the shape declares, so the buffer covers the call that is to be
        // refused.
        const std::vector<uint8_t> rows = everyByteValue(2, 4);
        EXPECT_THROW(sink->putRows(rows.data(), 4), host::HostError) << ext;
        // The refused call must leave the writer usable: these 2 of 3 rows are taken, and finish
        // then throws for the missing third.
        sink->putRows(rows.data(), 2);
        EXPECT_THROW(sink->finish(), host::HostError) << ext;
        std::fclose(out);

        out = std::fopen(path.c_str(), "wb");
        sink = images::imageWriter(out, path, 1);
        shape.rows = 0;
        EXPECT_THROW(sink->begin(shape), host::HostError) << ext << ": an image of no rows";
        std::fclose(out);
    }
}

}  // namespace
