// Frames down a pipe as a stream of PAM images, the form video tools write and
// read: frames to standard output, pack from standard input, and the streams
// a pack refuses, against the real module.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <io.h>
#else
#include <csignal>
#include <unistd.h>
#endif

#include "command_failure.h"
#include "commands.h"
#include "layout_bytes.h"
#include "sidecar.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One image as ffmpeg's pam encoder writes it into a pipe.
void appendPam(Bytes& stream, int32_t cols, int32_t rows, const char* tupleType, int depth, const Bytes& samples) {
    const std::string header = "P7\nWIDTH " + std::to_string(cols) + "\nHEIGHT " + std::to_string(rows) + "\nDEPTH " +
                               std::to_string(depth) + "\nMAXVAL 255\nTUPLTYPE " + tupleType + "\nENDHDR\n";
    stream.insert(stream.end(), header.begin(), header.end());
    stream.insert(stream.end(), samples.begin(), samples.end());
}

void appendRgba(Bytes& stream, int32_t cols, int32_t rows, const Bytes& pixels) {
    appendPam(stream, cols, rows, "RGB_ALPHA", 4, pixels);
}

// The strip's cells, each as an RGBA image: what frames writes and pack reads.
Bytes cellStream(const strip::Trailer& t) {
    Bytes stream;
    for (int32_t k = 0; k < t.frameCount; ++k) appendRgba(stream, t.frameWidth, strip::cellHeight(t), strip::cellContent(t, k));
    return stream;
}

// A strip as pack makes it when no field is given: the builder's, with the
// uninterpreted fields zero and the grid recorded.
strip::Trailer packedTrailer(int32_t frames, int16_t width, int16_t height) {
    strip::Trailer t = strip::savedTrailer(frames, width, height);
    t.formatWord = 0;
    t.opaqueShort = 0;
    t.tailBytes = {};
    return t;
}

// The read end of a pipe that a thread fills and then closes, as a video tool
// writes frames into one: the reader never learns the length in advance.
class FedPipe {
public:
    explicit FedPipe(Bytes bytes) {
        int ends[2];
#ifdef _WIN32
        EXPECT_EQ(_pipe(ends, 1 << 16, _O_BINARY), 0);
        read_ = _fdopen(ends[0], "rb");
#else
        std::signal(SIGPIPE, SIG_IGN);  // a reader that stops early ends the writer with an error instead
        EXPECT_EQ(pipe(ends), 0);
        read_ = fdopen(ends[0], "rb");
#endif
        writer_ = std::thread([end = ends[1], bytes = std::move(bytes)] {
            for (size_t done = 0; done < bytes.size();) {
                const size_t piece = std::min<size_t>(bytes.size() - done, 4096);
#ifdef _WIN32
                const int wrote = _write(end, bytes.data() + done, unsigned(piece));
#else
                const int wrote = int(write(end, bytes.data() + done, piece));
#endif
                if (wrote <= 0) break;  // the reader closed its end
                done += size_t(wrote);
            }
#ifdef _WIN32
            _close(end);
#else
            close(end);
#endif
        });
    }
    ~FedPipe() {
        std::fclose(read_);  // first, so that a writer the reader left behind stops
        writer_.join();
    }
    std::FILE* get() const { return read_; }

private:
    std::FILE* read_ = nullptr;
    std::thread writer_;
};

struct StreamFixture {
    host::TestHost host{testModule()};
    strip::TempFiles files;
    std::ostringstream out;

    // What frames -o - writes.
    Bytes framesToStandardOutput(const std::string& strip, bool withoutLeadingRows) {
        const std::string path = files.path("stream.pam");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        reelhost::FramesRequest request{strip, reelhost::StandardOutput, "", withoutLeadingRows, file};
        reelhost::writeFrames(host, request, out);
        std::fclose(file);
        return strip::readFile(path);
    }

    void packStream(const Bytes& stream, reelhost::PackRequest& request) {
        FedPipe pipe(stream);
        request.images = {reelhost::StandardInput};
        request.standardInput = pipe.get();
        reelhost::packStrip(host, request, out);
    }
};

struct StripCase {
    const char* name;
    strip::Trailer t;
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.name; }

class StreamRoundTrip : public StreamFixture, public ::testing::TestWithParam<StripCase> {};

// Leading rows of their own content, blank cells and several grid columns,
// and uninterpreted fields none of which is zero.
TEST_P(StreamRoundTrip, FramesWriteEachCellAsAnImageAndPackGivesTheStripBack) {
    const strip::Trailer& t = GetParam().t;
    const std::string original = files.path("original.rpk"), fields = files.path("strip.reelpack");
    strip::writeStrip(original, t);
    const Bytes stream = framesToStandardOutput(original, false);
    EXPECT_TRUE(stream == cellStream(t));
    EXPECT_EQ(out.str(), "") << "standard output carries the frames alone";

    const strip::Grid grid = strip::expectedGrid(t);
    reelhost::saveSidecar(fields, fields, {openedLayout(t, int16_t(grid.rows), int16_t(grid.columns)), {}});
    reelhost::PackRequest request;
    request.strip = files.path("copy.rpk");
    request.fieldsFile = fields;
    packStream(stream, request);
    EXPECT_TRUE(strip::readFile(request.strip) == strip::readFile(original));
}

INSTANTIATE_TEST_SUITE_P(Strips, StreamRoundTrip,
                         ::testing::Values(StripCase{"ThreeColumnsLeadingRows", strip::savedTrailer(7, 5, 9000, 1000)},
                                           StripCase{"OneFrame", strip::savedTrailer(1, 3, 2, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

class StreamFrames : public StreamFixture, public ::testing::Test {};

TEST_F(StreamFrames, CanLeaveOutTheLeadingRows) {
    const strip::Trailer t = strip::savedTrailer(4, 3, 2, 5);
    const std::string original = files.path("original.rpk");
    strip::writeStrip(original, t);
    Bytes expected;
    for (int32_t k = 0; k < t.frameCount; ++k) {
        const Bytes cell = strip::cellContent(t, k);
        appendRgba(expected, t.frameWidth, t.frameHeight, Bytes(cell.begin() + 5 * 3 * 4, cell.end()));
    }
    EXPECT_TRUE(framesToStandardOutput(original, true) == expected);
}

// A stream of RGB frames, as ffmpeg writes for rgb24, gets opaque alpha, and
// a long stream is taken whole.
TEST_F(StreamFrames, PackOfRgbFramesGivesThemOpaqueAlpha) {
    const strip::Trailer t = packedTrailer(300, 2, 3);
    const std::string expectedPath = files.path("expected.rpk");
    strip::writeStrip(expectedPath, t);
    Bytes expected = strip::readFile(expectedPath), stream;
    const size_t cells = size_t(strip::cellBytes(t)) * size_t(t.frameCount);
    for (size_t i = 3; i < cells; i += 4) expected[i] = 255;
    for (int32_t k = 0; k < t.frameCount; ++k) {
        Bytes rgb;
        const Bytes cell = strip::cellContent(t, k);
        for (size_t i = 0; i < cell.size(); ++i)
            if (i % 4 != 3) rgb.push_back(cell[i]);
        appendPam(stream, t.frameWidth, t.frameHeight, "RGB", 3, rgb);
    }
    reelhost::PackRequest request;
    request.strip = files.path("rgb.rpk");
    packStream(stream, request);
    EXPECT_TRUE(strip::readFile(request.strip) == expected);
    EXPECT_NE(out.str().find("note: frame 0 of standard input holds 8-bit RGB"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("300 frames of 2 x 3"), std::string::npos) << out.str();
}

struct DamagedStream {
    const char* name;
    std::function<Bytes()> stream;
    const char* expected;  // part of the message
};

void PrintTo(const DamagedStream& c, std::ostream* out) { *out << c.name; }

// Two frames of 2 x 2 and the second's header.
const Bytes FrameA = strip::cellContent(strip::trailer(1, 2, 2), 0), FrameB = strip::cellContent(strip::trailer(2, 2, 2), 1);

const DamagedStream Damaged[] = {
    {"TruncatedFrame",
     [] {
         Bytes s;
         appendRgba(s, 2, 2, FrameA);
         appendRgba(s, 2, 2, FrameB);
         s.resize(s.size() - 5);
         return s;
     },
     "frame 1 of standard input is cut short: it ends within row 2 of its 2"},
    {"HeaderGivesFewerRowsThanFollow",
     [] {
         Bytes s, rows = FrameA;
         rows.insert(rows.end(), FrameB.begin(), FrameB.begin() + 8);
         appendRgba(s, 2, 2, rows);  // a third row that the header does not count
         appendRgba(s, 2, 2, FrameB);
         return s;
     },
     "standard input: the bytes after frame 0 do not begin another PAM image (P7)"},
    {"HeaderGivesMoreRowsThanFollow",
     [] {
         Bytes s;
         appendRgba(s, 2, 3, FrameA);  // swallows the start of the next header
         appendRgba(s, 2, 2, FrameB);
         return s;
     },
     "standard input: the bytes after frame 0 do not begin another PAM image (P7)"},
    {"SecondFrameOfAnotherSize",
     [] {
         Bytes s;
         appendRgba(s, 2, 2, FrameA);
         appendRgba(s, 1, 4, FrameB);
         return s;
     },
     "frame 1 of standard input is 1 x 4 pixels, but frame 0 is 2 x 2: the frames of a strip all have one size"},
    {"Empty", [] { return Bytes(); }, "standard input is empty: no PAM image came, so there are no frames to pack"},
    {"NotPam", [] { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n'}; },
     "standard input: it does not start with P7, so it is not a stream of PAM images"},
    {"GreyFrames",
     [] {
         Bytes s;
         appendPam(s, 2, 2, "GRAYSCALE", 1, {1, 2, 3, 4});
         return s;
     },
     "frame 0 of standard input holds GRAYSCALE samples of depth 1"},
    {"StopsAtTheFrameLimitNotAtTheEnd",
     [] {
         Bytes s;
         for (int k = 0; k < 32768; ++k) appendRgba(s, 1, 1, {1, 2, 3, 4});
         s.push_back('x');  // never reached: the stream is refused at its 32768th frame
         return s;
     },
     "a strip of 32768 frames cannot be saved: the format writes at most 32767"},
};

class StreamRefusal : public StreamFixture, public ::testing::TestWithParam<DamagedStream> {};

TEST_P(StreamRefusal, SaysWhyAndLeavesNoStrip) {
    reelhost::PackRequest request;
    request.strip = files.path("refused.rpk");
    const std::string message = failureOf([&] { packStream(GetParam().stream(), request); });
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one sentence: " << message;
    EXPECT_FALSE(leftBehind(request.strip));
    EXPECT_TRUE(host.log.calls.empty()) << "the module was called";
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamRefusal, ::testing::ValuesIn(Damaged),
                         [](const auto& info) { return std::string(info.param.name); });

// What is refused before any frame is read.
TEST_F(StreamFrames, RefusedRequests) {
    const std::string strip = files.path("some.rpk");
    strip::writeStrip(strip, strip::savedTrailer(2, 2, 2));
    Bytes stream;
    appendRgba(stream, 2, 2, FrameA);

    reelhost::PackRequest mixed;
    mixed.strip = files.path("mixed.rpk");
    mixed.images = {reelhost::StandardInput, strip};
    EXPECT_EQ(failureOf([&] { reelhost::packStrip(host, mixed, out); }),
              "- (standard input) stands for all the frames: give it alone");

    reelhost::PackRequest cancelled;
    cancelled.strip = files.path("cancelled.rpk");
    host.cancelRequested = [] { return true; };
    EXPECT_EQ(failureOf([&] { packStream(stream, cancelled); }),
              "cancelled while standard input came in, after 0 frames");
    EXPECT_FALSE(leftBehind(cancelled.strip));
    host.cancelRequested = nullptr;

    reelhost::FramesRequest png{strip, reelhost::StandardOutput, "png", false, nullptr};
    EXPECT_EQ(failureOf([&] { reelhost::writeFrames(host, png, out); }),
              "standard output carries the frames as a stream of PAM images; --format png writes them to a folder");
    EXPECT_TRUE(host.log.calls.empty()) << "the module was called";
}

}  // namespace
