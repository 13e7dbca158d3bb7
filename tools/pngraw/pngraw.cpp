// pngraw: raw 8-bit RGBA to PNG and back with the host tools' PNG codec, a
// band of rows at a time as the host streams them; to time the codec alone
// and to compare its files with other programs'.
//   pngraw encode WIDTH HEIGHT IN.rgba OUT.png [THREADS [BAND_ROWS]]
//   pngraw decode IN.png OUT.rgba
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_reader.h"
#include "png_writer.h"

namespace {

// Closes its stream on every way out, exceptions included. When the open fails the constructor
// throws, so the destructor doesn't run and fclose never gets a null pointer.
struct File {
    std::FILE* file;
    File(const std::string& path, const char* mode) : file(std::fopen(path.c_str(), mode)) {
        if (!file) throw host::HostError(path + ": cannot be opened");
    }
    ~File() { std::fclose(file); }
};

void encode(int32_t width, int32_t height, const std::string& in, const std::string& out, int threads, int32_t band) {
    // Both files are declared before the writer, so they are destroyed after it and the stream it
    // was given is still open for its whole life.
    File raw(in, "rb"), png(out, "wb");
    host::ImageShape shape{width, height, 4};
    std::vector<uint8_t> rows(shape.rowBytes() * size_t(band));
    auto writer = images::pngWriter(png.file, out, threads);
    writer->begin(shape);
    for (int32_t done = 0; done < height;) {
        // The last band may be shorter: 1000 rows in bands of 360 go out as 360, 360 and 280.
        int32_t count = std::min(band, height - done);
        // The item size is a whole row, so a row cut off partway isn't counted and the input is
        // reported as too short.
        if (std::fread(rows.data(), shape.rowBytes(), size_t(count), raw.file) != size_t(count))
            throw host::HostError(in + ": shorter than " + std::to_string(width) + " x " + std::to_string(height));
        writer->putRows(rows.data(), count);
        done += count;
    }
    writer->finish();
}

// Copies row by row, so the output is bare pixels with no header; the size printed at the end is
// what a later encode needs as WIDTH and HEIGHT.
void decode(const std::string& in, const std::string& out) {
    File png(in, "rb"), raw(out, "wb");
    images::OpenedImage image = images::openPng(png.file, in);
    host::ImageShape shape = image.rows->shape();
    std::vector<uint8_t> row(shape.rowBytes());
    for (int32_t y = 0; y < shape.rows; ++y) {
        image.rows->getRows(row.data(), 1);
        if (std::fwrite(row.data(), 1, row.size(), raw.file) != row.size()) throw host::HostError(out + ": cannot be written");
    }
    std::printf("%d x %d%s%s\n", shape.cols, shape.rows, image.convertedFrom.empty() ? "" : ", from ",
                image.convertedFrom.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        auto start = std::chrono::steady_clock::now();
        // The count is tested first, so args[0] isn't touched when there are no arguments. THREADS
        // defaults to 0 and BAND_ROWS to 360.
        if (args.size() >= 5 && args.size() <= 7 && args[0] == "encode")
            encode(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()), args[3], args[4],
                   args.size() > 5 ? std::atoi(args[5].c_str()) : 0, args.size() > 6 ? std::atoi(args[6].c_str()) : 360);
        else if (args.size() == 3 && args[0] == "decode")
            decode(args[1], args[2]);
        else {
            std::fprintf(stderr, "usage: pngraw encode WIDTH HEIGHT IN.rgba OUT.png [THREADS [BAND_ROWS]]\n"
                                 "       pngraw decode IN.png OUT.rgba\n");
            return 2;
        }
        // The time covers opening, reading and writing the files as well as the codec. It goes to
        // stderr, apart from the size that decode prints to stdout.
        std::fprintf(stderr, "%.3f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pngraw: %s\n", e.what());
        return 1;
    }
    return 0;
}
