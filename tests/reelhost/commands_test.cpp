// The commands against the real module, in-process: what lands on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_error.h"
#include "command_failure.h"
#include "commands.h"
#include "hostkit_test_hooks.h"
#include "image_file_support.h"
#include "program_kind.h"
#include "sidecar.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

// One column; two columns with a gap and a blank cell; three columns, two blank cells.
const strip::Trailer Strips[] = {
    strip::savedTrailer(5, 4, 3, 2),
    strip::savedTrailer(3, 6, 12000, 0),
    strip::savedTrailer(7, 5, 9000, 1000),
};

std::string describe(const strip::Trailer& t) {
    return std::to_string(t.frameCount) + " frames of " + std::to_string(t.frameWidth) + " x " +
           std::to_string(t.frameHeight) + " + " + std::to_string(t.leadingRows);
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Temporary files that a command left beside its target.
std::vector<std::string> leftovers(const std::string& target) {
    std::vector<std::string> found;
    std::filesystem::path dir = std::filesystem::path(target).parent_path();
    std::string prefix = std::filesystem::path(target).filename().string() + ".partial-";
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    return found;
}

class CommandTest : public ::testing::Test {
protected:
    explicit CommandTest(std::string format = "pam") : format(std::move(format)) {}

    const std::string format;  // of the grid images
    host::Host host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;

    std::string imagePath(const std::string& stem) { return files.path(stem + "." + format); }

    // Opens the strip into an image and its sidecar; returns the image's path.
    std::string open(const std::string& stripPath) {
        std::string image = imagePath("grid");
        files.made.push_back(reelhost::defaultSidecarPath(image));
        reelhost::openStrip(host, {stripPath, image, "", ""}, out);
        return image;
    }

    void save(const std::string& gridImage, const std::string& target) {
        reelhost::SaveRequest request{gridImage, "", target, {}};
        // The native program has no windows to close: it runs as a person runs it.
        request.headless.autoClose = !reelhost::NativeProgram;
        reelhost::saveStrip(host, request, out);
    }

};

// Each command, with grid images in either format.
class Commands : public CommandTest, public ::testing::WithParamInterface<const char*> {
protected:
    Commands() : CommandTest(GetParam()) {}
};

TEST_P(Commands, OpenWritesTheGridImageByteForByteAndItsLayout) {
    for (const strip::Trailer& t : Strips) {
        std::string path = files.path("strip.rpk");
        strip::writeStrip(path, t);
        std::string gridImage = open(path);

        strip::Grid grid = strip::expectedGrid(t);
        imagefiles::WholeImage image = imagefiles::read(gridImage);
        EXPECT_EQ(image.cols, grid.imageCols) << describe(t);
        EXPECT_EQ(image.rows, grid.imageRows) << describe(t);
        EXPECT_TRUE(image.pixels == strip::expectedImage(t)) << describe(t);

        std::optional<reelhost::DocumentData> data = reelhost::loadSidecar(reelhost::defaultSidecarPath(gridImage));
        ASSERT_TRUE(data) << describe(t);
        EXPECT_EQ(data->documentInfo, strip::layoutRecord(t, int16_t(grid.rows), int16_t(grid.columns)));
        EXPECT_TRUE(leftovers(gridImage).empty());
    }
}

TEST_P(Commands, OpenThenSaveGivesTheSameFile) {
    for (const strip::Trailer& t : Strips) {
        std::string original = files.path("original.rpk"), copy = files.path("copy.rpk");
        strip::writeStrip(original, t);
        save(open(original), copy);
        EXPECT_TRUE(strip::readFile(copy) == strip::readFile(original)) << describe(t);
        EXPECT_TRUE(leftovers(copy).empty());
    }
}

// An edit inside one cell of the grid image changes that frame's bytes in the file and nothing else.
TEST_P(Commands, AnEditedPixelLandsInItsFrame) {
    const strip::Trailer& t = Strips[2];  // frame 4: grid row 1, grid column 1
    std::string original = files.path("original.rpk"), edited = files.path("edited.rpk");
    strip::writeStrip(original, t);
    std::string gridImage = open(original);

    imagefiles::WholeImage image = imagefiles::read(gridImage);
    const int row = strip::cellHeight(t) + 7, column = t.frameWidth + 10 + 3;  // (7, 3) inside frame 4's cell
    uint8_t* pixel = &image.pixels[(size_t(row) * image.cols + column) * 4];
    for (int p = 0; p < 4; ++p) pixel[p] ^= 0xFF;
    imagefiles::write(gridImage, image.cols, image.rows, image.pixels);
    save(gridImage, edited);

    std::vector<uint8_t> before = strip::readFile(original), after = strip::readFile(edited);
    ASSERT_EQ(before.size(), after.size());
    size_t offset = size_t(strip::cellBytes(t)) * 4 + (size_t(7) * t.frameWidth + 3) * 4;
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], i >= offset && i < offset + 4 ? uint8_t(before[i] ^ 0xFF) : before[i]) << "offset " << i;
}

// A sidecar edited to another grid, with an image laid out by it: the save
// writes the same cells and records that grid at offsets 20 to 25; opening
// that file lays it out by the derived grid again, and saving gives the
// original back.
TEST_P(Commands, AnEditedGridIsSavedAndOpensByTheDerivedOneAgain) {
    const strip::Trailer& t = Strips[1];  // derived: 2 x 2, one blank cell
    const int16_t rows = 1, columns = 3, width = 3 * t.frameWidth + 2 * 10, height = int16_t(strip::cellHeight(t));
    std::string original = files.path("original.rpk"), edited = files.path("edited.rpk"), back = files.path("back.rpk");
    strip::writeStrip(original, t);
    std::string gridImage = open(original);

    const std::string sidecar = reelhost::defaultSidecarPath(gridImage);
    reelhost::DocumentData data = *reelhost::loadSidecar(sidecar);
    std::memcpy(&data.documentInfo[22], &rows, 2);
    std::memcpy(&data.documentInfo[24], &columns, 2);
    {
        std::ofstream file(sidecar);
        reelhost::writeSidecar(file, data);
    }
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0x5C);
    for (int32_t k = 0; k < t.frameCount; ++k) {
        const std::vector<uint8_t> cell = strip::cellContent(t, k);
        for (int r = 0; r < height; ++r)
            std::copy_n(&cell[size_t(r) * t.frameWidth * 4], t.frameWidth * 4,
                        &pixels[(size_t(r) * width + k * (t.frameWidth + 10)) * 4]);
    }
    imagefiles::write(gridImage, width, height, pixels);
    save(gridImage, edited);

    std::vector<uint8_t> expected = strip::readFile(original);
    const uint8_t grid[6] = {0x00, 0x0A, 0x00, 0x01, 0x00, 0x03};
    std::copy_n(grid, 6, expected.end() - 16);
    EXPECT_TRUE(strip::readFile(edited) == expected);
    save(open(edited), back);
    EXPECT_TRUE(strip::readFile(back) == strip::readFile(original));
}

TEST_P(Commands, AFailedSaveLeavesTheTargetAsItWas) {
    const strip::Trailer& t = Strips[0];
    std::string original = files.path("original.rpk");
    strip::writeStrip(original, t);
    std::string gridImage = open(original);
    std::string sidecar = reelhost::defaultSidecarPath(gridImage);
    imagefiles::WholeImage image = imagefiles::read(gridImage);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string expected;
    } cases[] = {
        {"no sidecar", [&] { std::filesystem::rename(sidecar, sidecar + ".away"); },
         "did not come from a strip: there is no sidecar " + sidecar + " (ErrBadParameters (-30500)"},
        {"one column fewer", [&] {
             std::vector<uint8_t> narrower;
             for (int r = 0; r < image.rows; ++r)
                 narrower.insert(narrower.end(), image.pixels.begin() + size_t(r) * image.cols * 4,
                                 image.pixels.begin() + (size_t(r) * image.cols + image.cols - 1) * 4);
             imagefiles::write(gridImage, image.cols - 1, image.rows, narrower);
         },
         // Natively the module's message is a record, which the program says it cannot show.
         reelhost::NativeProgram ? "ResultGeometryChanged (1): the image no longer fits the strip's layout; the "
                                   "native program cannot show the module's message; ./reelhost --windows save ... can"
                                 : "ResultGeometryChanged (1)"},
        {"failed write", [&] {
             host.faults.supportFileCall = 1;
             host.faults.supportFileFault = HostkitFaultFail;
             host.faults.fileError = -36;
         },
         "HostkitIoError (-36)"},
        {"cancelled", [&] { host.cancelRequested = [] { return true; }; }, "ErrCancelled (-128)"},
    };
    for (const Case& c : cases) {
        std::string target = files.path("target.rpk");
        strip::writeBytes(target, {'o', 'l', 'd'});
        c.arrange();
        std::string message = failureOf([&] { save(gridImage, target); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(strip::readFile(target), (std::vector<uint8_t>{'o', 'l', 'd'})) << c.name;
        EXPECT_TRUE(leftovers(target).empty()) << c.name;

        // Back to a document that saves.
        if (exists(sidecar + ".away")) std::filesystem::rename(sidecar + ".away", sidecar);
        imagefiles::write(gridImage, image.cols, image.rows, image.pixels);
        host.faults = host::Faults();
        host.cancelRequested = nullptr;
    }
}

TEST_P(Commands, AFailedOpenWritesNothing) {
    std::string notStrip = files.path("not-a-strip.rpk"), cut = files.path("cut.rpk"), good = files.path("good.rpk");
    strip::writeBytes(notStrip, std::vector<uint8_t>(100, 0x55));
    strip::Recipe truncated;
    truncated.trailer = Strips[1];
    truncated.framesWritten = 1;
    strip::writeStrip(cut, truncated);
    strip::writeStrip(good, Strips[1]);

    struct Case {
        const char* name;
        std::string strip;
        bool cancel;
        std::string expected;
    } cases[] = {
        {"no trailer", notStrip, false, "cannot open " + notStrip + ": ErrCannotRead (-30501)"},
        {"cells missing", cut, false, "cannot open " + cut + ": "},  // the module's or the file's code
        {"cancelled", good, true, "cannot open " + good + ": ErrCancelled (-128)"},
    };
    for (const Case& c : cases) {
        host.cancelRequested = [&] { return c.cancel; };
        std::string gridImage = imagePath("never");
        std::string message = failureOf([&] { reelhost::openStrip(host, {c.strip, gridImage, "", ""}, out); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        EXPECT_FALSE(exists(gridImage)) << c.name;
        EXPECT_FALSE(exists(reelhost::defaultSidecarPath(gridImage))) << c.name;
        EXPECT_TRUE(leftovers(gridImage).empty()) << c.name;
    }
}

// A PAM that save cannot read stops it before the module runs: the target keeps
// what it held, and the message names the file and the fault.
TEST_F(CommandTest, ABadPamLeavesTheTargetAsItWas) {
    std::string original = files.path("original.rpk");
    strip::writeStrip(original, Strips[1]);
    std::string gridImage = open(original);
    std::vector<uint8_t> good = strip::readFile(gridImage);
    std::string header(good.begin(), good.begin() + 200);
    header = header.substr(0, header.find("ENDHDR\n") + 7);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string expected;
    } cases[] = {
        {"raster cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), " is cut short: its header promises "},
        {"grey", [&] {
             std::string grey = header;
             grey.replace(grey.find("DEPTH 4"), 7, "DEPTH 1");
             grey.replace(grey.find("RGB_ALPHA"), 9, "GRAYSCALE");
             return std::vector<uint8_t>(grey.begin(), grey.end());
         }(),
         " holds GRAYSCALE samples of depth 1; reelhost reads RGB_ALPHA of depth 4 or RGB of depth 3"},
    };
    for (const Case& c : cases) {
        strip::writeBytes(gridImage, c.bytes);
        std::string target = files.path("target.rpk");
        strip::writeBytes(target, {'o', 'l', 'd'});
        std::string message = failureOf([&] { save(gridImage, target); });
        EXPECT_EQ(message.rfind("cannot save " + target + ": " + gridImage + c.expected, 0), 0u) << c.name << ": "
                                                                                               << message;
        EXPECT_EQ(strip::readFile(target), (std::vector<uint8_t>{'o', 'l', 'd'})) << c.name;
        EXPECT_TRUE(leftovers(target).empty()) << c.name;
    }
}

// A PNG that ends within its second grid row fails the save only when the
// module asks for rows there, which were being decoded ahead on a thread of
// their own: the message names the file and the fault, the target keeps what
// it held, and nothing is left behind.
class PngCommandTest : public CommandTest {
protected:
    PngCommandTest() : CommandTest("png") {}
};

TEST_F(PngCommandTest, APngCutShortFailsTheSaveWhereItEnds) {
    std::string original = files.path("original.rpk");
    strip::writeStrip(original, Strips[1]);  // two grid rows of 12000 rows
    std::string gridImage = open(original);
    imagefiles::WholeImage image = imagefiles::read(gridImage);
    // Noise, which does not compress: the cut lands at three quarters of the rows.
    uint32_t noise = 1;
    for (uint8_t& byte : image.pixels) byte = uint8_t((noise = noise * 1103515245u + 12345u) >> 24);
    imagefiles::write(gridImage, image.cols, image.rows, image.pixels);
    std::vector<uint8_t> png = strip::readFile(gridImage);
    png.resize(png.size() / 4 * 3);
    strip::writeBytes(gridImage, png);

    std::string target = files.path("target.rpk");
    strip::writeBytes(target, {'o', 'l', 'd'});
    std::string message = failureOf([&] { save(gridImage, target); });
    EXPECT_EQ(message, "cannot save " + target + ": " + gridImage + ": the file ends before its image does: it is truncated");
    EXPECT_EQ(strip::readFile(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(leftovers(target).empty());
}

TEST_F(CommandTest, AnOpenToAnotherKindOfImageWritesNothing) {
    std::string original = files.path("original.rpk"), target = files.path("grid.ppm");
    strip::writeStrip(original, Strips[0]);
    std::string message = failureOf([&] { reelhost::openStrip(host, {original, target, "", ""}, out); });
    EXPECT_EQ(message, "cannot open " + original + ": " + target +
                           ": the name must end in .png or .pam, the two image formats reelhost knows");
    EXPECT_FALSE(exists(target));
    EXPECT_FALSE(exists(reelhost::defaultSidecarPath(target)));
    EXPECT_TRUE(leftovers(target).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, Commands, ::testing::Values("png", "pam"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Info reads nothing but the trailer: a 36-byte file describes a strip of 92 MB.
TEST(InfoCommand, DescribesTheGridFromTheTrailerAlone) {
    host::Host host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;
    strip::Recipe recipe;
    recipe.trailer = strip::trailer(251, 320, 240, 0);
    recipe.trailerOnly = true;
    std::string path = files.path("trailer-only.rpk");
    strip::writeStrip(path, recipe);
    reelhost::describeStrip(host, path, out);
    for (const char* line : {"image       980 x 20160 pixels", "grid        84 rows x 3 columns of cells, gap 10",
                             "cell        320 x 240 (frame 320 x 240, 0 leading rows)", "frames      251 (1 blank cells)",
                             "  gridRows    = 84\n", "  formatWord  = 0xA1B2C3D4\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << "missing '" << line << "' in:\n" << out.str();
}

}  // namespace
