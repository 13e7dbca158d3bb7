// Memory follows the data a file holds, not the sizes it claims: a trailer
// alone, or an image header with its sidecar and no pixels, of a cell of
// 2 GiB or 0.5 GiB, costs the run next to nothing before it fails or ends.
// Each run is a child process whose peak resident memory the parent reads.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fcntl.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "command_line.h"
#include "layout_bytes.h"
#include "sidecar.h"
#include "strip_builder.h"

namespace {

struct ClaimedSize {
    const char* name;
    // The command line, after making its files.
    std::function<std::vector<std::string>(strip::TempFiles&)> arrange;
    long claimedMiB;  // the cell the file claims
};
void PrintTo(const ClaimedSize& c, std::ostream* out) { *out << c.name; }

void putChunk(std::string& png, const char* type, const std::string& data) {
    std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    for (const uLong value : {uLong(data.size()), crc})
        for (int shift = 24; shift >= 0; shift -= 8) png += char(value >> shift);
    png.insert(png.size() - 4, body);
}

// A frame of 8000 x 16383 pixels (524 MB), as a PNG header whose image data
// ends in its first row, and the sidecar of a strip of that one frame. An
// interlaced one is decoded whole.
std::vector<std::string> imageWithoutPixels(strip::TempFiles& files, bool interlaced) {
    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(png, "IHDR", std::string("\0\0\x1f\x40\0\0\x3f\xff\x08\x06\0\0", 12) + char(interlaced));
    const Bytef row[5] = {};
    Bytef data[64];
    uLongf size = sizeof data;
    compress(data, &size, row, sizeof row);
    putChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(data), size));
    putChunk(png, "IEND", "");
    const std::string image = files.path("claimed.png");
    std::ofstream(image, std::ios::binary) << png;
    const std::string sidecar = reelhost::defaultSidecarPath(image);
    files.made.push_back(sidecar);
    reelhost::saveSidecar(sidecar, sidecar, {openedLayout(strip::savedTrailer(1, 8000, 16383), 1, 1), {}});
    return {"save", image, "-o", files.path("never.rpk")};
}

// The trailer alone of a strip of one frame of 32767 x 16383 pixels (2.1 GB).
std::vector<std::string> trailerOnly(strip::TempFiles& files, const char* command) {
    const std::string strip = files.path("claimed.rpk");
    strip::Recipe recipe;
    recipe.trailer = strip::savedTrailer(1, 32767, 16383);
    recipe.trailerOnly = true;
    strip::writeStrip(strip, recipe);
    std::vector<std::string> args{command, strip};
    if (std::string(command) != "info") args.insert(args.end(), {"-o", files.path("never.pam")});
    return args;
}

const ClaimedSize Claims[] = {
    {"InfoOfATrailer", [](strip::TempFiles& f) { return trailerOnly(f, "info"); }, 2047},
    {"OpenOfATrailer", [](strip::TempFiles& f) { return trailerOnly(f, "open"); }, 2047},
    {"SaveOfAnImageWithoutPixels", [](strip::TempFiles& f) { return imageWithoutPixels(f, false); }, 500},
    {"SaveOfAnInterlacedImageWithoutPixels", [](strip::TempFiles& f) { return imageWithoutPixels(f, true); }, 500},
};

class ClaimedSizes : public ::testing::TestWithParam<ClaimedSize> {};

TEST_P(ClaimedSizes, CostNoMemoryBeforeTheDataArrives) {
#ifdef _WIN32
    GTEST_SKIP() << "measured in a child process of the native build";
#else
    strip::TempFiles files;
    const std::vector<std::string> args = GetParam().arrange(files);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        std::vector<const char*> argv{"reelhost"};
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        _exit(reelhost::runCommandLine(int(argv.size()), argv.data(), std::cout, std::cerr));
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Half the claimed cell: above what the program holds of its own, and
    // the address sanitizer's shadow of an untouched cell (an eighth).
    EXPECT_LT(usage.ru_maxrss, GetParam().claimedMiB << 9) << "peak KiB";
#endif
}

INSTANTIATE_TEST_SUITE_P(Files, ClaimedSizes, ::testing::ValuesIn(Claims),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
