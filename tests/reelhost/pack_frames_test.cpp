// reelhost pack and frames against the real module: strips made from images
// compared with strips built independently, their refusals, and frames then
// pack giving back the very same file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_failure.h"
#include "commands.h"
#include "host_error.h"
#include "image_file_support.h"
#include "reelpack/host_interface.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

namespace fs = std::filesystem;

// PAM written by hand, so that the reader is tested against a file it did not write.
void writePam(const std::string& path, int32_t cols, int32_t rows, const std::vector<uint8_t>& pixels) {
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << cols << "\nHEIGHT " << rows << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

void writeImage(const std::string& path, const std::string& format, int32_t cols, int32_t rows,
                const std::vector<uint8_t>& pixels) {
    if (format == "pam") return writePam(path, cols, rows, pixels);
    imagefiles::write(path, cols, rows, pixels);
}

// The strip a pack must give, from the format's definition: each cell its
// leading rows in the colour and then the frame, the zero run, the record.
std::vector<uint8_t> expectedStrip(const strip::Trailer& packed, const strip::Trailer& frames, const uint8_t colour[4]) {
    std::vector<uint8_t> bytes;
    for (int32_t k = 0; k < packed.frameCount; ++k) {
        for (int32_t i = 0; i < int32_t(packed.leadingRows) * packed.frameWidth; ++i) bytes.insert(bytes.end(), colour, colour + 4);
        std::vector<uint8_t> frame = strip::cellContent(frames, k);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    bytes.resize(bytes.size() + size_t(packed.frameWidth) * 64 - 36, 0);
    std::array<uint8_t, 36> record = strip::encodeTrailer(packed);
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

struct PackFixture {
    host::TestHost host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;
    std::vector<std::string> folders;

    ~PackFixture() {
        std::error_code ignored;
        for (const std::string& folder : folders) fs::remove_all(folder, ignored);
    }
    std::string folder(const std::string& name) {
        folders.push_back(files.path(name));
        return folders.back();
    }
    // A pack of a folder that frames wrote, by the fields it wrote beside the images.
    static reelhost::PackRequest packOfFrames(const std::string& dir, const std::string& strip) {
        reelhost::PackRequest request;
        request.images = {dir};
        request.fieldsFile = dir + "/" + reelhost::FramesFieldsName;
        request.strip = strip;
        return request;
    }
    // Frames 0..n-1 of the trailer's size, each the cell content the strip builder gives.
    std::vector<std::string> writeFrameImages(const strip::Trailer& t, const std::string& format) {
        std::string dir = folder("frames");
        fs::create_directories(dir);
        std::vector<std::string> paths;
        for (int32_t k = 0; k < t.frameCount; ++k) {
            paths.push_back(dir + "/f" + std::to_string(k) + "." + format);
            writeImage(paths.back(), format, t.frameWidth, strip::cellHeight(t), strip::cellContent(t, k));
        }
        return paths;
    }
};

struct PackCase {
    const char* name;
    const char* format;
    int16_t leadingRows;
    bool fields;  // the uninterpreted fields given, or left at zero
};

void PrintTo(const PackCase& c, std::ostream* out) { *out << c.name; }

class Pack : public PackFixture, public ::testing::TestWithParam<PackCase> {};

// Five frames of 3 x 12000: three grid columns, one blank cell.
TEST_P(Pack, GivesTheStripTheFormatDefines) {
    const PackCase& c = GetParam();
    const strip::Trailer frames = strip::trailer(5, 3, 12000);
    reelhost::PackRequest request;
    request.images = writeFrameImages(frames, c.format);
    request.strip = files.path("packed.rpk");
    strip::Trailer packed = strip::savedTrailer(5, 3, 12000, c.leadingRows);
    packed.formatWord = 0;
    packed.opaqueShort = 0;
    packed.tailBytes = {};
    if (c.fields) {
        request.formatWord = "0x00C0FFEE";
        request.opaqueShort = "0x1234";
        request.tailBytes = "0102030405060708090a";
        packed.formatWord = 0x00C0FFEE;
        packed.opaqueShort = 0x1234;
        packed.tailBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    }
    const uint8_t colour[4] = {0x10, 0x20, 0x30, 0x40};
    if (c.leadingRows) {
        request.leadingRows = c.leadingRows;
        request.leadingColour = "10203040";
    }
    reelhost::packStrip(host, request, out);
    EXPECT_EQ(packed.gridColumns, 3);
    EXPECT_TRUE(strip::readFile(request.strip) == expectedStrip(packed, frames, colour));
    EXPECT_NE(out.str().find("wrote " + request.strip + ": 5 frames of 3 x 12000"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Frames, Pack,
                         ::testing::Values(PackCase{"Png", "png", 0, false}, PackCase{"PngLeadingRows", "png", 3, true},
                                           PackCase{"Pam", "pam", 0, true}, PackCase{"PamLeadingRows", "pam", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    // Fills the request's images (and options); returns the expected message part.
    std::function<std::string(PackFixture&, reelhost::PackRequest&)> arrange;
    // Damage inside the pixel data of a streamed image shows only while the save runs.
    bool foundBeforeTheSave = true;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class PackRefusal : public PackFixture, public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PackRefusal, SaysWhyAndLeavesNoStrip) {
    reelhost::PackRequest request;
    request.strip = files.path("refused.rpk");
    std::string expected = GetParam().arrange(*this, request);
    std::string message = failureOf([&] { reelhost::packStrip(host, request, out); });
    EXPECT_NE(message.find(expected), std::string::npos) << message << "\nexpected: " << expected;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one sentence: " << message;
    EXPECT_FALSE(leftBehind(request.strip));
    if (GetParam().foundBeforeTheSave) {
        EXPECT_TRUE(host.log.calls.empty()) << "the module was called";
    }
}

// One image of the given size, in a folder of the fixture.
std::string oneImage(PackFixture& f, const std::string& format, int32_t cols, int32_t rows) {
    strip::Trailer t = strip::trailer(1, int16_t(cols), int16_t(rows));
    return f.writeFrameImages(t, format).front();
}

const RefusalCase Refusals[] = {
    {"MixedSizes", [](PackFixture& f, reelhost::PackRequest& r) {
         std::string a = oneImage(f, "png", 3, 4), b = oneImage(f, "pam", 3, 5);
         r.images = {a, a, b};
         return b + " is 3 x 5 pixels, but " + a + " is 3 x 4: the frames of a strip all have one size";
     }},
    {"TooManyFrames", [](PackFixture& f, reelhost::PackRequest& r) {
         r.images.assign(32768, oneImage(f, "pam", 1, 1));
         return std::string("a strip of 32768 frames cannot be saved: the format writes at most 32767");
     }},
    {"NotAnImage", [](PackFixture& f, reelhost::PackRequest& r) {
         std::string good = oneImage(f, "png", 2, 2), bad = f.folder("bad.png");
         strip::writeBytes(bad, {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'});
         r.images = {good, bad};
         return bad + ": ";
     }},
    {"TruncatedPam", [](PackFixture& f, reelhost::PackRequest& r) {
         std::string pam = oneImage(f, "pam", 4, 4);
         fs::resize_file(pam, fs::file_size(pam) - 5);
         r.images = {pam};
         return pam + " is cut short";
     }},
    {"TruncatedPng", [](PackFixture& f, reelhost::PackRequest& r) {
         // Cut in its pixel data: a reader that streams finds it only while the save runs.
         std::string good = oneImage(f, "png", 64, 64), cut = oneImage(f, "png", 64, 64);
         fs::resize_file(cut, fs::file_size(cut) / 2);
         r.images = {good, cut};
         return cut;
     }, false},
    {"MissingFile", [](PackFixture& f, reelhost::PackRequest& r) {
         r.images = {f.folder("missing.png")};
         return r.images[0] + " does not exist";
     }},
    {"CellTallerThanAGridColumn", [](PackFixture& f, reelhost::PackRequest& r) {
         r.images = {oneImage(f, "pam", 1, 29999)};
         r.leadingRows = 2;
         return std::string("a strip of 1 frame of 1 x 29999 with 2 leading rows cannot be packed: cells of 30001 rows "
                            "(frameHeight plus leadingRows) do not fit in a grid column: a cell has at most 30000 rows");
     }},
    {"FrameWiderThanTheHost", [](PackFixture& f, reelhost::PackRequest& r) {
         r.images = {f.folder("wide.pam")};  // wider than a 16-bit trailer field
         writePam(r.images[0], 32768, 1, std::vector<uint8_t>(32768 * 4, 7));
         return std::string("a strip of 1 frame of 32768 x 1 cannot be packed: the grid image would be 32768 pixels wide: "
                            "the host's images are at most 32767");
     }},
    {"GridWiderThanTheHost", [](PackFixture& f, reelhost::PackRequest& r) {
         r.images.assign(2980, oneImage(f, "pam", 1, 15001));  // one frame a grid column
         return std::string("a strip of 2980 frames of 1 x 15001 cannot be packed: the grid image would be 32770 pixels wide: "
                            "the host's images are at most 32767");
     }},
    {"StripOf2GiB", [](PackFixture& f, reelhost::PackRequest& r) {
         // Two frames of 1 GiB each; the file is sparse, and only its header is read.
         std::string pam = f.folder("large.pam");
         writePam(pam, 32767, 8193, {});
         fs::resize_file(pam, fs::file_size(pam) + uintmax_t(32767) * 8193 * 4);
         r.images = {pam, pam};
         return std::string("a strip of 2 frames of 32767 x 8193 cannot be packed: the cells take 2147680248 bytes: they must "
                            "lie within the first 2147483647 bytes of the file");
     }},
    {"BadField", [](PackFixture& f, reelhost::PackRequest& r) {
         r.images = {oneImage(f, "pam", 1, 1)};
         r.tailBytes = "0102";
         return std::string("--tail 0102: expected 20 hex digits");
     }},
};

INSTANTIATE_TEST_SUITE_P(Inputs, PackRefusal, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundTripCase {
    const char* name;
    strip::Trailer t;
    const char* format;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class FramesThenPack : public PackFixture, public ::testing::TestWithParam<RoundTripCase> {};

// Leading rows of their own content, blank cells, several grid columns, and
// the uninterpreted fields of the strip builder, none of them zero.
TEST_P(FramesThenPack, GivesBackTheSameStrip) {
    const RoundTripCase& c = GetParam();
    std::string original = files.path("original.rpk"), copy = files.path("copy.rpk");
    strip::writeStrip(original, c.t);
    std::string dir = folder("frames");
    reelhost::writeFrames(host, {original, dir, c.format, false}, out);

    const std::string last = "frame_000" + std::to_string(c.t.frameCount - 1) + "." + c.format;
    EXPECT_NE(out.str().find("wrote " + std::to_string(c.t.frameCount) + " frames of "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(dir + ": frame_0000." + c.format + " to " + last), std::string::npos) << out.str();
    for (int32_t k = 0; k < c.t.frameCount; ++k) {
        std::string name = dir + "/frame_000" + std::to_string(k) + "." + c.format;
        imagefiles::WholeImage image = imagefiles::read(name);
        EXPECT_TRUE(image.pixels == strip::cellContent(c.t, k)) << name;
        EXPECT_EQ(image.rows, strip::cellHeight(c.t));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), c.t.frameCount + 1);

    reelhost::packStrip(host, packOfFrames(dir, copy), out);
    EXPECT_TRUE(strip::readFile(copy) == strip::readFile(original));

    // pack -o -: the same strip down standard output, and no report there.
    const std::string piped = files.path("piped.rpk");
    reelhost::PackRequest toOutput = packOfFrames(dir, reelhost::StandardOutput);
    toOutput.standardOutput = std::fopen(piped.c_str(), "wb");
    ASSERT_TRUE(toOutput.standardOutput);
    std::ostringstream report;
    reelhost::packStrip(host, toOutput, report);
    std::fclose(toOutput.standardOutput);
    EXPECT_TRUE(strip::readFile(piped) == strip::readFile(original));
    EXPECT_EQ(report.str(), "");
}

// Without the leading rows, each image is the frame alone.
TEST_P(FramesThenPack, CanLeaveOutTheLeadingRows) {
    const RoundTripCase& c = GetParam();
    std::string original = files.path("original.rpk");
    strip::writeStrip(original, c.t);
    std::string dir = folder("frames");
    reelhost::writeFrames(host, {original, dir, c.format, true}, out);
    const size_t leadingBytes = size_t(c.t.leadingRows) * c.t.frameWidth * 4;
    for (int32_t k = 0; k < c.t.frameCount; ++k) {
        std::vector<uint8_t> cell = strip::cellContent(c.t, k);
        imagefiles::WholeImage image = imagefiles::read(dir + "/frame_000" + std::to_string(k) + "." + c.format);
        EXPECT_TRUE(image.pixels == std::vector<uint8_t>(cell.begin() + leadingBytes, cell.end()));
        EXPECT_EQ(image.rows, c.t.frameHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Strips, FramesThenPack,
    ::testing::Values(RoundTripCase{"ThreeColumnsLeadingRowsPng", strip::savedTrailer(7, 5, 9000, 1000), "png"},
                      RoundTripCase{"ThreeColumnsLeadingRowsPam", strip::savedTrailer(7, 5, 9000, 1000), "pam"},
                      RoundTripCase{"TwoColumnsPng", strip::savedTrailer(3, 6, 12000, 0), "png"}),
    [](const auto& info) { return std::string(info.param.name); });

class NegativeLeadingRows : public PackFixture, public ::testing::Test {};

// Frames of 9 rows less 2 leading rows: cells of 7, which frames writes whole
// and pack takes back as they were. The parts do not split a cell, so leaving
// the leading rows out, or adding them to frames in a colour, is refused.
TEST_F(NegativeLeadingRows, FramesAndPackKeepWholeCellsAndRefuseToSplitThem) {
    const strip::Trailer t = strip::savedTrailer(4, 3, 9, -2);
    std::string original = files.path("original.rpk"), copy = files.path("copy.rpk");
    strip::writeStrip(original, t);
    std::string dir = folder("frames");
    reelhost::writeFrames(host, {original, dir, "pam", false}, out);
    for (int32_t k = 0; k < t.frameCount; ++k) {
        imagefiles::WholeImage image = imagefiles::read(dir + "/frame_000" + std::to_string(k) + ".pam");
        EXPECT_EQ(image.rows, 7);
        EXPECT_TRUE(image.pixels == strip::cellContent(t, k)) << k;
    }
    reelhost::PackRequest request = packOfFrames(dir, copy);
    reelhost::packStrip(host, request, out);
    EXPECT_TRUE(strip::readFile(copy) == strip::readFile(original));

    const std::string without = folder("without");
    std::string message = failureOf([&] { reelhost::writeFrames(host, {original, without, "pam", true}, out); });
    EXPECT_NE(message.find("its cells of 7 rows are 9 frame rows and -2 leading rows, which cannot be left out"),
              std::string::npos)
        << message;
    EXPECT_FALSE(fs::exists(without));

    request.images = writeFrameImages(strip::trailer(4, 3, 9), "pam");
    request.strip = files.path("refused.rpk");
    message = failureOf([&] { reelhost::packStrip(host, request, out); });
    EXPECT_NE(message.find("the fields give -2 leading rows, which cannot be added to frames of 9 rows"),
              std::string::npos)
        << message;
    EXPECT_FALSE(leftBehind(request.strip));
}

class FramesRefusal : public PackFixture, public ::testing::Test {};

TEST_F(FramesRefusal, LeavesNoFramesBehind) {
    std::string good = files.path("good.rpk"), notStrip = files.path("not-a-strip.rpk");
    strip::writeStrip(good, strip::savedTrailer(4, 3, 2, 1));
    strip::writeBytes(notStrip, std::vector<uint8_t>(100, 0x55));
    std::string used = folder("used");
    fs::create_directories(used);
    strip::writeBytes(used + "/old.png", {1});

    struct Case {
        const char* name;
        std::string strip, dir;
        bool cancel;
        std::string expected;
    } cases[] = {
        {"not a strip", notStrip, folder("fresh"), false, std::string("the record's magic is 0x55555555")},
        {"cancelled", good, folder("fresh"), true, "ErrCancelled (-128)"},
        {"folder in use", good, used, false, used + " already holds old.png"},
        {"cancelled in new folders", good, folder("n1") + "/n2/n3", true, "ErrCancelled (-128)"},
    };
    for (const Case& c : cases) {
        host.cancelRequested = [&] { return c.cancel; };
        std::string message = failureOf([&] { reelhost::writeFrames(host, {c.strip, c.dir, "png", false}, out); });
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << c.name << ": " << message;
        if (c.dir == used)
            EXPECT_EQ(std::distance(fs::directory_iterator(used), fs::directory_iterator()), 1) << c.name;
        else
            for (fs::path made = c.dir; made != fs::path(files.path("")).parent_path(); made = made.parent_path())
                EXPECT_FALSE(fs::exists(made)) << c.name << ": " << made;
    }
}

// A pack never writes over one of its frames or its fields file, and names the
// frames of a folder with '/' as frames does.
TEST_F(FramesRefusal, PackRefusesToWriteOverItsInputsAndNamesFramesWithSlashes) {
    const std::string strip = files.path("strip.rpk"), frames = folder("frames");
    strip::writeStrip(strip, strip::savedTrailer(2, 3, 2, 0));
    reelhost::writeFrames(host, {strip, frames, "pam", false}, out);
    const std::string first = frames + "/frame_0000.pam", fields = frames + "/strip.reelpack";
    const std::vector<uint8_t> frameBytes = strip::readFile(first), fieldBytes = strip::readFile(fields);
    for (const std::string& target : {first, fields}) {
        reelhost::PackRequest request;
        request.images = {frames};
        request.fieldsFile = fields;
        request.strip = target;
        const std::string message = failureOf([&] { reelhost::packStrip(host, request, out); });
        EXPECT_EQ(message, target + " is named twice; reelhost never writes over a file it reads or writes in the same run");
    }
    EXPECT_EQ(strip::readFile(first), frameBytes);
    EXPECT_EQ(strip::readFile(fields), fieldBytes);
}

// The most frames a strip can be saved with go out and back: frames writes
// each in time that does not grow with the frames before it (a folder walked
// or a list searched per frame would make 32767 frames take minutes).
TEST_F(FramesRefusal, TheMostFramesASaveWritesGoOutAndBack) {
#ifdef _WIN32
    GTEST_SKIP() << "wine looks a new file name up by reading the whole folder, so this takes minutes there";
#endif
    const strip::Trailer t = strip::savedTrailer(MaxWriteFrames, 16, 16);
    const std::string original = files.path("original.rpk"), copy = files.path("copy.rpk"), dir = folder("frames");
    strip::writeStrip(original, t);
    reelhost::writeFrames(host, {original, dir, "pam", false}, out);
    reelhost::packStrip(host, packOfFrames(dir, copy), out);
    EXPECT_TRUE(strip::readFile(copy) == strip::readFile(original));
}

}  // namespace
