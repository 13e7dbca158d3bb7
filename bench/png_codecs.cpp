// The candidates for the PNG codecs, side by side on one grid image: each
// deflate of its Up-filtered rows in groups of rows as the writer cuts them
// (on all cores and on one), each inflate of one zlib stream of those rows, and
// whole decodes of PNGs from several writers by libspng and by our reader.
//   png_codecs GRID.rgba WIDTH [NAME=FILE.png ...]
#include <isa-l.h>
#include <libdeflate.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "group_deflater.h"
#include "idat_encoder.h"
#include "png_reader.h"
#include "png_writer.h"
#include "up_filter.h"
#include "zlib_inflater.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const char* path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "rb"), std::fclose);
    if (!f) throw std::runtime_error(std::string(path) + ": cannot be opened");
    Bytes bytes;
    uint8_t piece[1 << 16];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, f.get())) > 0;) bytes.insert(bytes.end(), piece, piece + n);
    return bytes;
}

// The median of five runs, in seconds.
double timed(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorting puts the median at index 2 of the five, so one slow or lucky run does not move the
    // result. The work is done five times over and must be repeatable.
    std::sort(times.begin(), times.end());
    return times[2];
}

// A group's rows deflated as raw deflate ended by a sync flush, so that
// groups join into one stream; returns the bytes written.
using GroupDeflate = std::function<size_t(const uint8_t* in, size_t size, uint8_t* out, size_t room)>;

// Each group gets a fresh stream, so it refers to no bytes of earlier groups and can be deflated
// on any thread in any order. Negative window bits leave out the zlib header and checksum, which
// the joined stream carries once, and Z_SYNC_FLUSH ends on a byte boundary without marking a last
// block.
size_t zlibGroup(int level, const uint8_t* in, size_t size, uint8_t* out, size_t room) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<uint8_t*>(in);
    z.avail_in = uInt(size);
    z.next_out = out;
    z.avail_out = uInt(room);
    deflate(&z, Z_SYNC_FLUSH);
    size_t written = room - z.avail_out;
    deflateEnd(&z);
    return written;
}

size_t isalGroup(int level, const uint8_t* in, size_t size, uint8_t* out, size_t room) {
    static const uint32_t LevelBytes[] = {0, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT, ISAL_DEF_LVL3_DEFAULT};
    // ISA-L takes its working memory from the caller, and the amount depends on the level. One
    // buffer per thread keeps concurrent groups apart and is reused for the following groups of
    // the same thread.
    thread_local Bytes levelBuffer;
    levelBuffer.resize(LevelBytes[level]);
    isal_zstream z;
    // The init call sets defaults, so level, buffer and flush mode have to be set after it.
    isal_deflate_init(&z);
    z.level = uint32_t(level);
    z.level_buf = levelBuffer.data();
    z.level_buf_size = uint32_t(levelBuffer.size());
    z.flush = SYNC_FLUSH;
    z.end_of_stream = 0;
    z.next_in = const_cast<uint8_t*>(in);
    z.avail_in = uint32_t(size);
    z.next_out = out;
    z.avail_out = uint32_t(room);
    // COMP_OK alone is not enough: with the output full the call also returns it and leaves input
    // unread, so avail_in must have reached 0.
    if (isal_deflate(&z) != COMP_OK || z.avail_in != 0) throw std::runtime_error("ISA-L deflate failed");
    return room - z.avail_out;
}

struct Filtered {
    Bytes rows;        // every row with its filter type byte
    size_t groupBytes;  // the rows of a group, as the writer cuts them
};

Filtered upFiltered(const Bytes& grid, size_t rowBytes) {
    size_t rows = grid.size() / rowBytes;
    Filtered f;
    f.rows.resize(rows * (rowBytes + 1));
    // PNG filtering takes the row above the first as zeros, so row 0 comes out as its own bytes.
    Bytes zeros(rowBytes, 0);
    for (size_t y = 0; y < rows; ++y)
        images::upFilterRow(&grid[y * rowBytes], y ? &grid[(y - 1) * rowBytes] : zeros.data(), rowBytes,
                            &f.rows[y * (rowBytes + 1)]);
    // Whole rows only: as many as fit GroupBytes, at least one even when a row is longer, and no
    // more than the image has. If GroupBytes were 10500, rows of 1000 bytes would go 10 to a
    // group, making 10 x 1001 = 10010 filtered bytes, since the filter type byte is added after
    // the division.
    size_t groupRows = std::clamp<size_t>(images::IdatEncoder::GroupBytes / rowBytes, 1, rows);
    f.groupBytes = groupRows * (rowBytes + 1);
    return f;
}

// Every group deflated on threads threads; the joined stream's size.
size_t deflateGroups(const Filtered& f, unsigned threads, const GroupDeflate& group) {
    // Rounds up so that a shorter last group counts: 2500 bytes in groups of 1000 make 3, the last
    // of 500.
    size_t groups = (f.rows.size() + f.groupBytes - 1) / f.groupBytes;
    std::vector<size_t> sizes(groups);
    std::atomic<size_t> next{0};
    auto work = [&] {
        Bytes out(f.groupBytes * 2 + 1024);
        // The atomic counter hands each group index to exactly one thread, so no two threads write
        // the same element of sizes, and a thread stops at the first index past the end. The
        // output buffer is overwritten group after group, because only the sizes are kept.
        for (size_t g; (g = next++) < groups;) {
            size_t at = g * f.groupBytes, size = std::min(f.groupBytes, f.rows.size() - at);
            sizes[g] = group(&f.rows[at], size, out.data(), out.size());
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    size_t total = 2 + 4 + 2;  // zlib header, Adler-32, an empty last block
    for (size_t s : sizes) total += s;
    return total;
}

Bytes zlibStream(const Bytes& data, int level) {
    // size goes in as the room available and comes back as the bytes written, hence the resize;
    // compressBound covers the worst case, so compress2 does not run out of room.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), uLong(data.size()), level);
    out.resize(size);
    return out;
}

// Inflates in pieces into a window of rows, as a streaming reader does.
void inflateZlib(const Bytes& stream, size_t window) {
    Bytes out(window);
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = uInt(stream.size());
    int result = Z_OK;
    // Every pass hands the same window back to zlib, overwriting the rows before. The loop ends at
    // Z_STREAM_END or an error; a truncated stream makes no more progress and gives Z_BUF_ERROR,
    // so it ends too and throws.
    while (result == Z_OK) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        result = inflate(&z, Z_NO_FLUSH);
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib inflate failed");
}

void inflateIsal(const Bytes& stream, size_t window) {
    Bytes out(window);
    inflate_state s;
    isal_inflate_init(&s);
    // Tells ISA-L to expect the zlib header and checksum around the deflate data; it is set after
    // the init, which resets the state.
    s.crc_flag = ISAL_ZLIB;
    s.next_in = const_cast<uint8_t*>(stream.data());
    s.avail_in = uint32_t(stream.size());
    while (s.block_state != ISAL_BLOCK_FINISH) {
        s.next_out = out.data();
        s.avail_out = uint32_t(out.size());
        if (isal_inflate(&s) < 0) throw std::runtime_error("ISA-L inflate failed");
    }
}

// libdeflate takes the whole output at once: it cannot stream.
void inflateLibdeflate(const Bytes& stream, Bytes& whole) {
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                    libdeflate_free_decompressor);
    // With nullptr for the actual size, libdeflate demands that the output fill the buffer
    // exactly, so the caller sizes it to the filtered rows; a shorter result fails as well as a
    // longer one.
    if (libdeflate_zlib_decompress(d.get(), stream.data(), stream.size(), whole.data(), whole.size(), nullptr) !=
        LIBDEFLATE_SUCCESS)
        throw std::runtime_error("libdeflate inflate failed");
}

size_t libdeflateWhole(const Bytes& data, int level) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(level),
                                                                                libdeflate_free_compressor);
    Bytes out(libdeflate_zlib_compress_bound(c.get(), data.size()));
    return libdeflate_zlib_compress(c.get(), data.data(), data.size(), out.data(), out.size());
}

// Decodes a PNG file row by row: with libspng alone, or with our reader.
void decodeSpng(const char* path, size_t rowBytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "rb"), std::fclose);
    // Declared after the file, so it is destroyed first and does not outlive the FILE it reads
    // from.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    spng_set_png_file(ctx.get(), f.get());
    Bytes row(rowBytes);
    // With SPNG_DECODE_PROGRESSIVE this call only prepares the decode, so no image buffer is
    // given; the rows come from spng_decode_row, which returns 0 while more follow and SPNG_EOI
    // with the last.
    if (spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_PROGRESSIVE))
        throw std::runtime_error("libspng cannot decode");
    int result;
    while ((result = spng_decode_row(ctx.get(), row.data(), row.size())) == 0) {
    }
    if (result != SPNG_EOI) throw std::runtime_error("libspng cannot decode");
}

void decodeOurs(const char* path, size_t rowBytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "rb"), std::fclose);
    images::OpenedImage image = images::openPng(f.get(), path);
    // Bands of about 4 MiB, at least one row: rows of 16384 bytes give 256 rows a band. The last
    // band is cut to the rows left.
    int32_t band = int32_t(std::max<size_t>(1, (size_t(4) << 20) / rowBytes));
    Bytes rows(size_t(band) * rowBytes);
    for (int32_t y = 0, h = image.rows->shape().rows; y < h; y += band) image.rows->getRows(rows.data(), std::min(band, h - y));
}

void writeOurs(const Bytes& grid, int32_t width, const std::string& path, int threads) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    auto writer = images::pngWriter(f.get(), path, threads);
    host::ImageShape shape{width, int32_t(grid.size() / (size_t(width) * 4)), 4};
    writer->begin(shape);
    writer->putRows(grid.data(), shape.rows);
    writer->finish();
}

// The image at the grid's top left, cols x rows, as its own RGBA rows.
Bytes cutOut(const Bytes& grid, int32_t width, int32_t cols, int32_t rows) {
    // cols and rows must lie within the grid, which main checks before calling. Source rows are
    // width pixels apart and the copied ones cols, so the result is tightly packed.
    Bytes image(size_t(cols) * rows * 4);
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(&image[size_t(y) * cols * 4], &grid[size_t(y) * width * 4], size_t(cols) * 4);
    return image;
}

// count images written one after the other to the null device, as frames
// writes them: by our writer, or by libspng's encoder at its defaults.
void writeManyOurs(const Bytes& image, host::ImageShape shape, int count) {
    // File and writer are made anew for each image, so their set-up and tear-down are part of the
    // measured cost, which weighs most on small images.
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen("/dev/null", "wb"), std::fclose);
        auto writer = images::pngWriter(f.get(), "/dev/null", 0);
        writer->begin(shape);
        writer->putRows(image.data(), shape.rows);
        writer->finish();
    }
}

void writeManySpng(const Bytes& image, host::ImageShape shape, int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen("/dev/null", "wb"), std::fclose);
        std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
        spng_set_png_file(ctx.get(), f.get());
        spng_ihdr ihdr{uint32_t(shape.cols), uint32_t(shape.rows), 8, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 0, 0, 0};
        spng_set_ihdr(ctx.get(), &ihdr);
        // SPNG_FMT_PNG says the pixels already have the layout set in the header, 8-bit RGBA, and
        // SPNG_ENCODE_FINALIZE also writes the closing chunk.
        if (spng_encode_image(ctx.get(), image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
            throw std::runtime_error("libspng cannot encode");
    }
}

void row(const std::string& what, double seconds, double megabytes, const std::string& size = "") {
    std::printf("  %-38s %8.3f s %8.0f MB/s  %s\n", what.c_str(), seconds, megabytes / seconds, size.c_str());
}

std::string mb(size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f MB", double(bytes) / 1e6);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GRID.rgba WIDTH [NAME=FILE.png ...]\n", argv[0]);
        return 2;
    }
    try {
        Bytes grid = readFile(argv[1]);
        int32_t width = std::stoi(argv[2]);
        size_t rowBytes = size_t(width) * 4;
        double mbytes = double(grid.size()) / 1e6;
        // hardware_concurrency may return 0 when the count is unknown; one thread is used then.
        unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        std::printf("grid %d x %zu, %.1f MB of RGBA; %u cores; MB/s of the RGBA image\n", width, grid.size() / rowBytes,
                    mbytes, cores);

        Filtered filtered = upFiltered(grid, rowBytes);
        std::printf("\ndeflate of the Up-filtered rows in groups of %zu KiB (all cores; one core):\n",
                    filtered.groupBytes >> 10);
        struct Candidate {
            std::string name;
            GroupDeflate deflate;
        };
        std::vector<Candidate> candidates;
        for (int level : {1, 2, 3, 4, 6})
            candidates.push_back({"zlib level " + std::to_string(level), [level](const uint8_t* i, size_t n, uint8_t* o, size_t r) {
                                      return zlibGroup(level, i, n, o, r);
                                  }});
        for (int level : {1, 2, 3})
            candidates.push_back({"ISA-L level " + std::to_string(level), [level](const uint8_t* i, size_t n, uint8_t* o, size_t r) {
                                      return isalGroup(level, i, n, o, r);
                                  }});
        for (const Candidate& c : candidates) {
            size_t size = 0;
            // The thread count is capped at the encoder's own MaxThreads. size is assigned in each
            // of the five runs, and the last one is printed.
            double all = timed([&] { size = deflateGroups(filtered, std::min(cores, images::IdatEncoder::MaxThreads), c.deflate); });
            double one = timed([&] { deflateGroups(filtered, 1, c.deflate); });
            std::printf("  %-16s %8.3f s %7.0f MB/s   one core %7.3f s   %s\n", c.name.c_str(), all, mbytes / all, one,
                        mb(size).c_str());
        }
        for (int level : {4, 6}) {
            size_t size = 0;
            double one = timed([&] { size = libdeflateWhole(filtered.rows, level); });
            std::printf("  %-16s   one stream, cannot be cut into groups: one core %7.3f s   %s\n",
                        ("libdeflate " + std::to_string(level)).c_str(), one, mb(size).c_str());
        }

        Bytes stream = zlibStream(filtered.rows, 4);
        std::printf("\ninflate of that stream deflated by zlib level 4 (%s), one core:\n", mb(stream.size()).c_str());
        // The window holds at least one filtered row, its type byte included, and is never below
        // 256 KiB.
        size_t window = std::max<size_t>(rowBytes + 1, size_t(256) << 10);
        row("zlib", timed([&] { inflateZlib(stream, window); }), mbytes);
        row("ISA-L", timed([&] { inflateIsal(stream, window); }), mbytes);
        Bytes whole(filtered.rows.size());
        row("libdeflate (whole image at once)", timed([&] { inflateLibdeflate(stream, whole); }), mbytes);

        // Written beside the grid and overwritten by each of the five timed runs; it stays on disk
        // until the decodes below have read it.
        std::string ours = std::string(argv[1]) + ".ours.png";
        double written = timed([&] { writeOurs(grid, width, ours, 0); });
        std::printf("\nour writer (Up, %s, all cores): %.3f s, %s\n", images::GroupDeflater::codecName(), written,
                    mb(readFile(ours.c_str()).size()).c_str());
        // frames writes one small image after another: what each costs.
        std::printf("\nmany images from the grid's top left, one after another to the null device (microseconds an image):\n");
        int32_t gridRows = int32_t(grid.size() / rowBytes);
        for (auto [cols, rows] : {std::pair{16, 16}, {64, 64}, {256, 256}, {256, 512}, {512, 512}}) {
            if (cols > width || rows > gridRows) continue;
            host::ImageShape shape{cols, rows, 4};
            Bytes image = cutOut(grid, width, cols, rows);
            // About 16 MiB of pixels per run, held between 8 and 2000 images: 16 x 16 is 1024
            // bytes and would give 16384, so 2000; 256 x 256 gives 64; 512 x 512 gives 16.
            int count = int(std::clamp<size_t>((size_t(16) << 20) / image.size(), 8, 2000));
            double oursTime = timed([&] { writeManyOurs(image, shape, count); }) / count * 1e6;
            double spngTime = timed([&] { writeManySpng(image, shape, count); }) / count * 1e6;
            std::printf("  %4d x %-4d ours %9.1f   libspng at its defaults %9.1f\n", cols, rows, oursTime, spngTime);
        }

        std::vector<std::pair<std::string, std::string>> pngs = {{"ours", ours}};
        for (int i = 3; i < argc; ++i) {
            std::string arg = argv[i];
            // Splits at the first '=', so a path may contain more of them. Without one, find gives
            // npos, npos + 1 wraps to 0, and the whole argument serves as both name and path.
            size_t eq = arg.find('=');
            pngs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
        }
        std::printf("\ndecode to RGBA rows: libspng on one thread; the reader (%s) inflating on a second thread:\n",
                    images::ZlibInflater::codecName());
        // Speeds are worked out from the grid's size and row buffers are sized by its width, so
        // each PNG named should hold the same image as the grid.
        for (const auto& [name, path] : pngs) {
            std::string size = mb(readFile(path.c_str()).size());
            row(name + " PNG, libspng", timed([&] { decodeSpng(path.c_str(), rowBytes); }), mbytes, size);
            row(name + " PNG, our reader", timed([&] { decodeOurs(path.c_str(), rowBytes); }), mbytes, size);
        }
        std::remove(ours.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "png_codecs: %s\n", e.what());
        return 1;
    }
    return 0;
}
