// mkstrip: writes a sample strip of numbered, coloured frames for the demo.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "sample_frame.h"
#include "strip_builder.h"

namespace {

std::array<uint8_t, 10> parseTailBytes(const std::string& hex) {
    std::array<uint8_t, 10> bytes{};
    if (hex.size() != 20 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("--tail needs exactly 20 hex digits");
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

void write(std::ofstream& out, const uint8_t* bytes, size_t count) {
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(count));
}

// The cells in frame order, then frameWidth x 64 bytes: zeros ending in the record.
void writeSampleStrip(const std::string& path, const strip::Trailer& t) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path);
    std::vector<uint8_t> cell(size_t(strip::cellBytes(t)));
    for (int32_t frame = 0; frame < t.frameCount; ++frame) {
        mkstrip::paintSampleCell(t, frame, cell.data());
        write(out, cell.data(), cell.size());
    }
    std::vector<uint8_t> block(size_t(t.frameWidth) * 64 - 36, 0);
    write(out, block.data(), block.size());
    std::array<uint8_t, 36> record = strip::encodeTrailer(t);
    write(out, record.data(), record.size());
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a strip of numbered, coloured frames (four bytes a pixel, the 4th 255) and its trailer."};
    std::string output;
    int32_t frames = 300;
    int16_t width = 320, height = 240, leading = 0;
    uint32_t formatWord = 0;
    uint16_t opaqueShort = 0;
    std::string tail(20, '0');
    app.add_option("-o,--output", output, "strip file to write")->required();
    app.add_option("-n,--frames", frames, "number of frames")->check(CLI::Range(0, 1 << 20));
    app.add_option("-W,--width", width, "frame width in pixels")->check(CLI::Range(1, 32767));
    app.add_option("-H,--height", height, "frame height in rows")->check(CLI::Range(1, 32767));
    app.add_option("-L,--leading", leading, "leading rows each cell adds above its frame")->check(CLI::Range(0, 32766));
    app.add_option("--format-word", formatWord, "trailer formatWord (0x... allowed)");
    app.add_option("--opaque", opaqueShort, "trailer opaqueShort (0x... allowed)");
    app.add_option("--tail", tail, "trailer tailBytes, 20 hex digits");
    CLI11_PARSE(app, argc, argv);

    try {
        if (int(height) + leading > 32767) throw std::invalid_argument("height plus leading rows exceeds 32767");
        strip::Trailer t = strip::trailer(frames, width, height, leading);
        t.formatWord = formatWord;
        t.opaqueShort = opaqueShort;
        t.tailBytes = parseTailBytes(tail);
        // Record the grid as the module's own save does, so that an untouched
        // open and save gives back the very same bytes.
        strip::recordGrid(t);
        writeSampleStrip(output, t);
        std::printf("%s: %d frames of %d x %d (+%d leading rows), %lld bytes a cell\n", output.c_str(), frames, width,
                    height, leading, (long long)strip::cellBytes(t));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkstrip: %s\n", e.what());
        return 1;
    }
    return 0;
}
