// The commands against the real module, in-process: what lands on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "command_failure.h"
#include "commands.h"
#include "host_error.h"
#include "hostkit_test_hooks.h"
#include "image_file_support.h"
#include "layout_bytes.h"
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

// Temporary files that a command left in its target's folder.
std::vector<std::string> leftovers(const std::string& target) {
    std::vector<std::string> found;
    std::filesystem::path dir = std::filesystem::path(target).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".partial-", 0) == 0) found.push_back(entry.path().string());
    return found;
}

class CommandTest : public ::testing::Test {
protected:
    explicit CommandTest(std::string format = "pam") : format(std::move(format)) {}

    const std::string format;  // of the grid images
    host::TestHost host{testModule()};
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
        reelhost::SaveRequest request;
        request.image = gridImage;
        request.strip = target;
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
        EXPECT_EQ(data->documentInfo, openedLayout(t, int16_t(grid.rows), int16_t(grid.columns)));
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
    data.documentInfo.gridRows = rows;
    data.documentInfo.gridColumns = columns;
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
                                   "native program cannot show the module's message; the Windows program of the release for "
                                   "Windows can: reelhost.exe save ..."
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
        {"no trailer", notStrip, false,
         "the record's magic is 0x55555555, not \"Tqpk\": it does not describe a strip"},
        {"cells missing", cut, false, " (-"},  // a result code: the module's or the file's
        {"cancelled", good, true, "ErrCancelled (-128)"},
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
        EXPECT_EQ(message.rfind(gridImage + c.expected, 0), 0u) << c.name << ": " << message;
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
    EXPECT_EQ(message, gridImage + ": the file ends before its image does: it is truncated");
    EXPECT_EQ(strip::readFile(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(leftovers(target).empty());
}

TEST_F(CommandTest, AnOpenToAnotherKindOfImageWritesNothing) {
    std::string original = files.path("original.rpk"), target = files.path("grid.ppm");
    strip::writeStrip(original, Strips[0]);
    std::string message = failureOf([&] { reelhost::openStrip(host, {original, target, "", ""}, out); });
    EXPECT_EQ(message, target + ": the name must end in .png or .pam, the two image formats reelhost knows");
    EXPECT_FALSE(exists(target));
    EXPECT_FALSE(exists(reelhost::defaultSidecarPath(target)));
    EXPECT_TRUE(leftovers(target).empty());
}

// Outputs that would land on an input, or on each other, are refused before
// anything is written: the input keeps its bytes.
TEST_F(CommandTest, AnOutputThatIsAnInputIsRefused) {
    const std::string original = files.path("original.rpk");
    strip::writeStrip(original, Strips[1]);
    const std::vector<uint8_t> strip = strip::readFile(original);
    const std::string gridImage = open(original), sidecar = reelhost::defaultSidecarPath(gridImage);
    const std::vector<uint8_t> image = strip::readFile(gridImage);
    const std::string link = files.path("link.rpk");
    std::filesystem::create_hard_link(original, link);
    const std::string fresh = imagePath("fresh");
    host.log.clear();

    struct Case {
        const char* name;
        std::function<void()> run;
        std::string output, input;
    } cases[] = {
        {"open over its strip", [&] { reelhost::openStrip(host, {original, original, "", "pam"}, out); }, original, original},
        {"open over a link to its strip", [&] { reelhost::openStrip(host, {original, link, "", "pam"}, out); }, link, original},
        {"sidecar over the strip", [&] { reelhost::openStrip(host, {original, fresh, original, ""}, out); }, original, original},
        {"sidecar named as the image", [&] { reelhost::openStrip(host, {original, fresh, fresh, ""}, out); }, fresh, fresh},
        {"save over its image", [&] { save(gridImage, gridImage); }, gridImage, gridImage},
        {"save over its sidecar", [&] { save(gridImage, sidecar); }, sidecar, sidecar},
    };
    for (const Case& c : cases) {
        const std::string message = failureOf(c.run);
        const std::string said = c.output == c.input ? " is named twice" : " is the same file as " + c.input;
        EXPECT_EQ(message.rfind(c.output + said, 0), 0u) << c.name << ": " << message;
        EXPECT_EQ(strip::readFile(original), strip) << c.name;
        EXPECT_EQ(strip::readFile(gridImage), image) << c.name;
        EXPECT_FALSE(exists(fresh)) << c.name;
        EXPECT_TRUE(host.log.calls.empty()) << c.name << ": the module was called";
    }
}

// The sidecar is written only with its image: an image that cannot be put in
// place (its name is a folder) leaves the sidecar there was as it was.
TEST_F(CommandTest, AnImageThatCannotBeCommittedLeavesTheSidecarAsItWas) {
    const std::string original = files.path("original.rpk"), folder = files.path("folder.pam");
    strip::writeStrip(original, Strips[0]);
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder + "/inside");  // a rename cannot replace a folder that holds something
    const std::string sidecar = reelhost::defaultSidecarPath(folder);
    files.made.push_back(sidecar);
    for (const bool earlier : {false, true}) {
        if (earlier) strip::writeBytes(sidecar, {'o', 'l', 'd'});
        failureOf([&] { reelhost::openStrip(host, {original, folder, "", ""}, out); });
        if (earlier) EXPECT_EQ(strip::readFile(sidecar), (std::vector<uint8_t>{'o', 'l', 'd'}));
        else EXPECT_FALSE(exists(sidecar));
        EXPECT_TRUE(leftovers(folder).empty());
    }
}

// save - takes the grid image from standard input; its sidecar must be named.
TEST_F(CommandTest, SaveReadsTheImageFromStandardInput) {
    const std::string original = files.path("original.rpk"), target = files.path("again.rpk");
    strip::writeStrip(original, Strips[2]);
    const std::string gridImage = open(original);
    reelhost::SaveRequest request;
    request.image = reelhost::StandardInput;
    request.strip = target;
    EXPECT_EQ(failureOf([&] { reelhost::saveStrip(host, request, out); }),
              "standard input carries only the image; name its sidecar with --sidecar");
    request.sidecar = reelhost::defaultSidecarPath(gridImage);
    const std::string empty = files.path("empty.pam");
    strip::writeBytes(empty, {});
    request.standardInput = std::fopen(empty.c_str(), "rb");
    ASSERT_TRUE(request.standardInput);
    EXPECT_EQ(failureOf([&] { reelhost::saveStrip(host, request, out); }),
              "standard input is empty: there is no image on it");
    std::fclose(request.standardInput);
    request.standardInput = std::fopen(gridImage.c_str(), "rb");
    ASSERT_TRUE(request.standardInput);
    reelhost::saveStrip(host, request, out);
    std::fclose(request.standardInput);
    EXPECT_EQ(strip::readFile(target), strip::readFile(original));
}

// A temporary folder of this test's own while it lives, so that what other
// tests running at the same time leave there is not counted.
class OwnTemporaryFolder {
public:
    explicit OwnTemporaryFolder(const std::string& path) : path_(path) {
        std::filesystem::create_directory(path_);
        const char* was = std::getenv(Variable);
        if (was) was_ = was;
        set(path_.c_str());
    }
    ~OwnTemporaryFolder() {
        set(was_ ? was_->c_str() : nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // What the folder holds.
    std::vector<std::string> held() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) found.push_back(entry.path().string());
        return found;
    }

private:
#ifdef _WIN32
    static constexpr const char* Variable = "TMP";  // GetTempPath's first choice, from the process's own block
    static void set(const char* value) { SetEnvironmentVariableA(Variable, value); }
#else
    static constexpr const char* Variable = "TMPDIR";
    static void set(const char* value) { value ? setenv(Variable, value, 1) : unsetenv(Variable); }
#endif
    std::string path_;
    std::optional<std::string> was_;
};

// save -o - sends the whole strip down standard output and nothing else; a
// failed one sends nothing; neither leaves its temporary strip behind.
TEST_F(CommandTest, SaveWritesTheStripToStandardOutput) {
    const std::string original = files.path("original.rpk"), piped = files.path("piped.rpk");
    strip::writeStrip(original, Strips[2]);
    const std::string gridImage = open(original);
    out.str("");
    const OwnTemporaryFolder temporary(files.path("temporary"));
    const auto asFolder = [](const std::filesystem::path& p) { return (p / "").lexically_normal(); };
    ASSERT_EQ(asFolder(std::filesystem::temp_directory_path()), asFolder(files.made.back()));
    reelhost::SaveRequest request;
    request.image = gridImage;
    request.strip = reelhost::StandardOutput;
    request.standardOutput = std::fopen(piped.c_str(), "wb");
    ASSERT_TRUE(request.standardOutput);
    reelhost::saveStrip(host, request, out);
    std::fclose(request.standardOutput);
    EXPECT_EQ(strip::readFile(piped), strip::readFile(original));
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(temporary.held().empty());

    std::filesystem::resize_file(gridImage, std::filesystem::file_size(gridImage) - 1);
    request.standardOutput = std::fopen(piped.c_str(), "wb");
    ASSERT_TRUE(request.standardOutput);
    EXPECT_NE(failureOf([&] { reelhost::saveStrip(host, request, out); }), "");
    std::fclose(request.standardOutput);
    EXPECT_TRUE(strip::readFile(piped).empty());
    EXPECT_TRUE(temporary.held().empty());
}

// A sidecar the module would refuse, or whose strip it could not write, is
// refused first with the field and the limit.
TEST_F(CommandTest, ABadSidecarSaysWhichFieldAndLimit) {
    const std::string original = files.path("original.rpk"), target = files.path("target.rpk");
    strip::writeStrip(original, Strips[0]);
    const std::string gridImage = open(original), sidecar = reelhost::defaultSidecarPath(gridImage);
    const std::vector<uint8_t> bytes = strip::readFile(sidecar);
    const std::string good(bytes.begin(), bytes.end());
    host.log.clear();
    // The sidecar with the lines of these keys replaced.
    auto replaced = [&](std::vector<std::pair<std::string, std::string>> lines) {
        std::string text = good;
        for (const auto& [key, value] : lines) {
            const size_t at = text.find("\n" + key + " ") + 1;
            EXPECT_NE(at, 0u) << key;
            text.replace(at, text.find('\n', at) - at, key + " = " + value);
        }
        return text;
    };
    struct Case {
        std::string sidecar, expected;
    } cases[] = {
        {replaced({{"magic", "0x54717000"}}), "the record's magic is 0x54717000, not \"Tqpk\""},
        {replaced({{"frameCount", "40000"}}), "a grid of 5 cells cannot hold the strip's 40000 frames"},
        {replaced({{"frameCount", "40000"}, {"gridRows", "6000"}, {"gridColumns", "7"}}),
         "a strip of 40000 frames cannot be saved: the format writes at most 32767"},
        {replaced({{"gridColumns", "0"}}), "a grid of 0 columns holds no cells"},
    };
    for (const Case& c : cases) {
        strip::writeBytes(sidecar, std::vector<uint8_t>(c.sidecar.begin(), c.sidecar.end()));
        const std::string message = failureOf([&] { save(gridImage, target); });
        EXPECT_EQ(message.rfind("the sidecar " + sidecar + ": " + c.expected, 0), 0u)
            << message;
        EXPECT_FALSE(exists(target));
        EXPECT_TRUE(host.log.calls.empty()) << "the module was called";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Commands, ::testing::Values("png", "pam"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Info reads nothing but the trailer: a 36-byte file describes a strip of 92 MB.
TEST(InfoCommand, DescribesTheGridFromTheTrailerAlone) {
    host::TestHost host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;
    strip::Recipe recipe;
    recipe.trailer = strip::trailer(251, 320, 240, 0);
    recipe.trailerOnly = true;
    std::string path = files.path("trailer-only.rpk");
    strip::writeStrip(path, recipe);
    reelhost::describeStrip(host, path, out);
    for (const char* line : {"image       980 x 20160 pixels", "grid        84 rows x 3 columns of cells, gap 10",
                             "cell        320 x 240 (frame 320 x 240, 0 leading rows)", "frames      251 (1 blank cell)",
                             "  gridRows    = 84\n", "  formatWord  = 0xA1B2C3D4\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << "missing '" << line << "' in:\n" << out.str();
}

// A strip the module would refuse is refused by info, open and frames before
// the module runs, each saying what is wrong with it; nothing is written.
struct BadStrip {
    const char* name;
    std::function<void(const std::string& path)> write;
    std::string expected;
};

void PrintTo(const BadStrip& c, std::ostream* out) { *out << c.name; }

void writeTrailerOnly(const std::string& path, const strip::Trailer& t) {
    strip::Recipe recipe;
    recipe.trailer = t;
    recipe.trailerOnly = true;
    strip::writeStrip(path, recipe);
}

const BadStrip BadStrips[] = {
    {"Empty", [](const std::string& p) { strip::writeBytes(p, {}); },
     "the file is empty, where a strip ends in a 36-byte trailer"},
    {"ShorterThanATrailer", [](const std::string& p) { strip::writeBytes(p, std::vector<uint8_t>(20, 0)); },
     "the file is 20 bytes long, shorter than the 36-byte trailer a strip ends in"},
    {"BadMagic", [](const std::string& p) {
         strip::Trailer t = strip::trailer(2, 3, 4);
         t.magic = 0x5471706Cu;
         writeTrailerOnly(p, t);
     }, "the record's magic is 0x5471706C, not \"Tqpk\": it does not describe a strip"},
    {"NoFrames", [](const std::string& p) { writeTrailerOnly(p, strip::trailer(0, 3, 4)); },
     "a strip of 0 frames holds no image: a strip has at least 1 frame"},
    {"CellTallerThanAGridColumn", [](const std::string& p) { writeTrailerOnly(p, strip::trailer(1, 3, 29999, 2)); },
     "cells of 30001 rows (frameHeight plus leadingRows) do not fit in a grid column: a cell has at most 30000 rows"},
    {"GridWiderThanTheHost", [](const std::string& p) { writeTrailerOnly(p, strip::trailer(2980, 1, 15001)); },
     "the grid image would be 32770 pixels wide: the host's images are at most 32767"},
    {"TwoGiB", [](const std::string& p) {
         // Sparse: the trailer of a small strip written 2 GiB into the file.
         const std::array<uint8_t, 36> record = strip::encodeTrailer(strip::trailer(1, 1, 1));
         std::ofstream out(p, std::ios::binary);
         out.seekp(std::streamoff(INT32_MAX) + 1 - 36);
         out.write(reinterpret_cast<const char*>(record.data()), record.size());
     }, "the file is 2147483648 bytes (2048 MiB) long: a strip has at most 2147483647 bytes"},
};

class BadStripRefusal : public CommandTest, public ::testing::WithParamInterface<BadStrip> {};

TEST_P(BadStripRefusal, InfoOpenAndFramesSayWhatIsWrong) {
    const std::string path = files.path("bad.rpk"), image = imagePath("never"), folder = files.path("frames");
    GetParam().write(path);
    const std::string expected = GetParam().expected;
    EXPECT_EQ(failureOf([&] { reelhost::describeStrip(host, path, out); }), expected);
    EXPECT_EQ(failureOf([&] { reelhost::openStrip(host, {path, image, "", ""}, out); }), expected);
    EXPECT_EQ(failureOf([&] { reelhost::writeFrames(host, {path, folder, "pam", false}, out); }),
              expected);
    EXPECT_TRUE(host.log.calls.empty()) << "the module was called";
    EXPECT_FALSE(exists(image));
    EXPECT_FALSE(exists(reelhost::defaultSidecarPath(image)));
    EXPECT_FALSE(exists(folder));
}

INSTANTIATE_TEST_SUITE_P(Trailers, BadStripRefusal, ::testing::ValuesIn(BadStrips),
                         [](const auto& info) { return std::string(info.param.name); });

// A cell larger than the process can lend is one sentence with its size, not
// an abort; where the process can hold it, the strip is described.
TEST(InfoCommand, ACellTooLargeToLendIsSaidWithItsSize) {
    host::TestHost host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;
    const std::string path = files.path("large-cell.rpk");
    writeTrailerOnly(path, strip::trailer(1, 32767, 6000, 10));
    host.faults.lendingThrows = true;
    EXPECT_EQ(failureOf([&] { reelhost::describeStrip(host, path, out); }),
              "the module asked for a buffer of 787718680 bytes (751 MiB) for cells of 32767 x 6010 pixels, "
                  "more memory than this process could get in one piece");
    host.faults = host::Faults();
    reelhost::describeStrip(host, path, out);
    EXPECT_NE(out.str().find("cell        32767 x 6010"), std::string::npos) << out.str();
}

// A save whose every band the host cannot lend says the size of the last one
// the module asked for, the band floor of 16 rows.
TEST_F(CommandTest, ASaveWithoutMemoryForABandSaysItsSize) {
    const std::string original = files.path("original.rpk"), target = files.path("target.rpk");
    strip::writeStrip(original, Strips[1]);  // cells of 6 x 12000
    const std::string gridImage = open(original);
    host.faults.lendingThrows = true;
    EXPECT_EQ(failureOf([&] { save(gridImage, target); }),
              "the module asked for a buffer of 384 bytes (0 MiB) for cells of 6 x 12000 "
              "pixels, more memory than this process could get in one piece");
    EXPECT_FALSE(exists(target));
}

// A strip whose length differs from its layout (a byte missing at the start
// shifts every pixel) still opens, with a warning.
TEST(InfoCommand, WarnsWhenTheFileLengthDiffersFromTheLayout) {
    host::TestHost host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;
    const std::string path = files.path("cut.rpk");
    std::vector<uint8_t> bytes = strip::readFile([&] {
        strip::writeStrip(path, Strips[0]);
        return path;
    }());
    bytes.erase(bytes.begin());
    strip::writeBytes(path, bytes);
    reelhost::describeStrip(host, path, out);
    EXPECT_NE(out.str().find("warning     " + path + " is " + std::to_string(bytes.size()) +
                             " bytes long, but its trailer describes 5 frames in " + std::to_string(bytes.size() + 1) +
                             " bytes"),
              std::string::npos)
        << out.str();
}

}  // namespace
