// mkstrip: writes a sample strip of numbered, coloured frames for the demo, or
// closes raw frames from a file or a pipe with a trailer for the benchmark.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <stdexcept>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "sample_frame.h"
#include "strip_builder.h"
#include "strip_file.h"

namespace {

// Turns each pair of digits into one byte, in order: a string starting "0aff" gives 0x0A, then
// 0xFF.
std::array<uint8_t, 10> parseTailBytes(const std::string& hex) {
    std::array<uint8_t, 10> bytes{};
    // Checked before any conversion, because std::stoi would accept a sign or leading blanks and
    // stop quietly at a stray character.
    if (hex.size() != 20 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("--tail needs exactly 20 hex digits");
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

using InputFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// "-" is standard input, switched to binary so that no byte is translated.
InputFile openRawInput(const std::string& path) {
    if (path == "-") {
#ifdef _WIN32
        // In text mode the Windows runtime would turn CR LF into LF and take byte 0x1A for the end
        // of input, which would shift or cut the raw frames.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        // Standard input is not ours to close, so this deleter does nothing; it returns int only
        // to match the type of std::fclose.
        return InputFile(stdin, [](std::FILE*) { return 0; });
    }
    InputFile in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) throw std::runtime_error("cannot open " + path);
    return in;
}

}  // namespace

// Options are parsed and checked first, then the trailer is completed, and only then is the output
// written. Anything thrown on the way is reported on stderr and ends with exit code 1.
int main(int argc, char** argv) {
    CLI::App app{"Writes a strip of numbered, coloured frames (four bytes a pixel, the 4th 255), or of raw frames "
                 "(--raw), and its trailer."};
    std::string output;
    int32_t frames = 300;
    int16_t width = 320, height = 240, leading = 0;
    uint32_t formatWord = 0;
    uint16_t opaqueShort = 0;
    std::string tail(20, '0');
    std::string raw;
    app.add_option("-o,--output", output, "strip file to write")->required();
    app.add_option("-n,--frames", frames, "number of frames")->check(CLI::Range(0, 1 << 20));
    app.add_option("-W,--width", width, "frame width in pixels")->check(CLI::Range(1, 32767));
    app.add_option("-H,--height", height, "frame height in rows")->check(CLI::Range(1, 32767));
    app.add_option("-L,--leading", leading, "leading rows each cell adds above its frame")->check(CLI::Range(0, 32766));
    app.add_option("--format-word", formatWord, "trailer formatWord (0x... allowed)");
    app.add_option("--opaque", opaqueShort, "trailer opaqueShort (0x... allowed)");
    app.add_option("--tail", tail, "trailer tailBytes, 20 hex digits");
    app.add_option("--raw", raw,
                   "take the cells from FILE (- for standard input): exactly the frame count of cells, "
                   "four bytes a pixel, rows from the top, instead of painting them");
    // This macro returns from main by itself for --help or a rejected option, so nothing below
    // runs in those cases.
    CLI11_PARSE(app, argc, argv);

    try {
        // Each option passes its own range check, yet their sum may not fit 16 bits: 32000 rows
        // plus 800 leading ones make 32800 and are refused. The sum is taken in int so that it
        // cannot wrap.
        if (int(height) + leading > 32767) throw std::invalid_argument("height plus leading rows exceeds 32767");
        strip::Trailer t = strip::trailer(frames, width, height, leading);
        t.formatWord = formatWord;
        t.opaqueShort = opaqueShort;
        t.tailBytes = parseTailBytes(tail);
        // Record the grid as the module's own save does, so that an untouched
        // open and save gives back the very same bytes.
        strip::recordGrid(t);
        // The grid is worked out from the frame count and sizes, so it is recorded after they are
        // set and before the trailer is handed on. The lambda below holds t by reference.
        if (raw.empty()) {
            mkstrip::writeStripFile(output, t,
                                    [&t](int32_t frame, uint8_t* cell) { mkstrip::paintSampleCell(t, frame, cell); });
        } else {
            // The frame source gets a bare FILE pointer, so this owner must stay in scope until
            // the strip is written.
            InputFile in = openRawInput(raw);
            mkstrip::writeStripFile(output, t, mkstrip::rawFrames(in.get(), t));
        }
        // The cast makes the 64-bit size match %lld on platforms where int64_t is a long.
        std::printf("%s: %d frames of %d x %d (+%d leading rows), %lld bytes a cell\n", output.c_str(), frames, width,
                    height, leading, (long long)strip::cellBytes(t));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkstrip: %s\n", e.what());
        return 1;
    }
    return 0;
}
