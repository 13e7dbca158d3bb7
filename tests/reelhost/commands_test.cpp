// The commands against the real module, in-process: what lands on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_error.h"
#include "commands.h"
#include "hostkit_test_hooks.h"
#include "png_image.h"
#include "sidecar.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

// Strips as this module writes them: the grid fields hold what a save records.
strip::Trailer savedStrip(int32_t frames, int16_t width, int16_t height, int16_t leading) {
    strip::Trailer t = strip::trailer(frames, width, height, leading);
    strip::Grid grid = strip::expectedGrid(t);
    t.columnGap = 10;
    t.gridRows = int16_t(grid.rows);
    t.gridColumns = int16_t(grid.columns);
    return t;
}

// One column; two columns with a gap and a blank cell; three columns, two blank cells.
const strip::Trailer Strips[] = {
    savedStrip(5, 4, 3, 2),
    savedStrip(3, 6, 12000, 0),
    savedStrip(7, 5, 9000, 1000),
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

class Commands : public ::testing::Test {
protected:
    host::Host host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;

    // Opens the strip into a PNG and its sidecar; returns the PNG's path.
    std::string open(const std::string& stripPath) {
        std::string png = files.path("grid.png");
        files.made.push_back(reelhost::defaultSidecarPath(png));
        reelhost::openStrip(host, {stripPath, png, ""}, out);
        return png;
    }

    void save(const std::string& png, const std::string& target) {
        reelhost::SaveRequest request{png, "", target, {}};
        request.headless.autoClose = true;
        reelhost::saveStrip(host, request, out);
    }

    // The command's one-line message; fails the test when it did not throw.
    template <typename Command>
    std::string failureOf(Command command) {
        try {
            command();
        } catch (const reelhost::CommandError& e) {
            return e.what();
        }
        ADD_FAILURE() << "the command succeeded";
        return "";
    }
};

TEST_F(Commands, OpenWritesTheGridImageByteForByteAndItsLayout) {
    for (const strip::Trailer& t : Strips) {
        std::string path = files.path("strip.rpk");
        strip::writeStrip(path, t);
        std::string png = open(path);

        strip::Grid grid = strip::expectedGrid(t);
        reelhost::RgbaImage image = reelhost::readPng(png);
        EXPECT_EQ(image.width, grid.imageCols) << describe(t);
        EXPECT_EQ(image.height, grid.imageRows) << describe(t);
        EXPECT_TRUE(image.pixels == strip::expectedImage(t)) << describe(t);

        std::optional<reelhost::DocumentData> data = reelhost::loadSidecar(reelhost::defaultSidecarPath(png));
        ASSERT_TRUE(data) << describe(t);
        EXPECT_EQ(data->documentInfo, strip::layoutRecord(t, int16_t(grid.rows), int16_t(grid.columns)));
        EXPECT_TRUE(leftovers(png).empty());
    }
}

TEST_F(Commands, OpenThenSaveGivesTheSameFile) {
    for (const strip::Trailer& t : Strips) {
        std::string original = files.path("original.rpk"), copy = files.path("copy.rpk");
        strip::writeStrip(original, t);
        save(open(original), copy);
        EXPECT_TRUE(strip::readFile(copy) == strip::readFile(original)) << describe(t);
        EXPECT_TRUE(leftovers(copy).empty());
    }
}

// An edit inside one cell of the grid image changes that frame's bytes in the file and nothing else.
TEST_F(Commands, AnEditedPixelLandsInItsFrame) {
    const strip::Trailer& t = Strips[2];  // frame 4: grid row 1, grid column 1
    std::string original = files.path("original.rpk"), edited = files.path("edited.rpk");
    strip::writeStrip(original, t);
    std::string png = open(original);

    reelhost::RgbaImage image = reelhost::readPng(png);
    const int row = strip::cellHeight(t) + 7, column = t.frameWidth + 10 + 3;  // (7, 3) inside frame 4's cell
    uint8_t* pixel = &image.pixels[(size_t(row) * image.width + column) * 4];
    for (int p = 0; p < 4; ++p) pixel[p] ^= 0xFF;
    reelhost::writePng(png, image.width, image.height, image.pixels);
    save(png, edited);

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
TEST_F(Commands, AnEditedGridIsSavedAndOpensByTheDerivedOneAgain) {
    const strip::Trailer& t = Strips[1];  // derived: 2 x 2, one blank cell
    const int16_t rows = 1, columns = 3, width = 3 * t.frameWidth + 2 * 10, height = int16_t(strip::cellHeight(t));
    std::string original = files.path("original.rpk"), edited = files.path("edited.rpk"), back = files.path("back.rpk");
    strip::writeStrip(original, t);
    std::string png = open(original);

    const std::string sidecar = reelhost::defaultSidecarPath(png);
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
    reelhost::writePng(png, width, height, pixels);
    save(png, edited);

    std::vector<uint8_t> expected = strip::readFile(original);
    const uint8_t grid[6] = {0x00, 0x0A, 0x00, 0x01, 0x00, 0x03};
    std::copy_n(grid, 6, expected.end() - 16);
    EXPECT_TRUE(strip::readFile(edited) == expected);
    save(open(edited), back);
    EXPECT_TRUE(strip::readFile(back) == strip::readFile(original));
}

TEST_F(Commands, AFailedSaveLeavesTheTargetAsItWas) {
    const strip::Trailer& t = Strips[0];
    std::string original = files.path("original.rpk");
    strip::writeStrip(original, t);
    std::string png = open(original);
    std::string sidecar = reelhost::defaultSidecarPath(png);
    reelhost::RgbaImage image = reelhost::readPng(png);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string expected;
    } cases[] = {
        {"no sidecar", [&] { std::filesystem::rename(sidecar, sidecar + ".away"); },
         "did not come from a strip: there is no sidecar " + sidecar + " (ErrBadParameters (-30500)"},
        {"one column fewer", [&] {
             std::vector<uint8_t> narrower;
             for (int r = 0; r < image.height; ++r)
                 narrower.insert(narrower.end(), image.pixels.begin() + size_t(r) * image.width * 4,
                                 image.pixels.begin() + (size_t(r) * image.width + image.width - 1) * 4);
             reelhost::writePng(png, image.width - 1, image.height, narrower);
         },
         "ResultGeometryChanged (1)"},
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
        std::string message = failureOf([&] { save(png, target); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(strip::readFile(target), (std::vector<uint8_t>{'o', 'l', 'd'})) << c.name;
        EXPECT_TRUE(leftovers(target).empty()) << c.name;

        // Back to a document that saves.
        if (exists(sidecar + ".away")) std::filesystem::rename(sidecar + ".away", sidecar);
        reelhost::writePng(png, image.width, image.height, image.pixels);
        host.faults = host::Faults();
        host.cancelRequested = nullptr;
    }
}

TEST_F(Commands, AFailedOpenWritesNothing) {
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
        std::string png = files.path("never.png");
        std::string message = failureOf([&] { reelhost::openStrip(host, {c.strip, png, ""}, out); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        EXPECT_FALSE(exists(png)) << c.name;
        EXPECT_FALSE(exists(reelhost::defaultSidecarPath(png))) << c.name;
        EXPECT_TRUE(leftovers(png).empty()) << c.name;
    }
}

// Info reads nothing but the trailer: a 36-byte file describes a strip of 92 MB.
TEST_F(Commands, InfoDescribesTheGridFromTheTrailerAlone) {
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
