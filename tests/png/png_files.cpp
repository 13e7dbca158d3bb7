/*
 * Makes PNG bytes for the tests and takes them apart again. Images go through the codec by way of
 * a FILE and bands of rows, or through libspng in memory, so that the results of one can be held
 * against the other. The chunk functions work on the raw bytes with zlib alone: chunksOf finds and
 * checks the chunks, imageData joins the IDAT data it lists, and idatIsOneZlibStream inflates the
 * joined bytes. fixCrc and fixCrcs change the bytes in place, so a test can alter a chunk and
 * still give it a matching CRC.
 */
#include "png_files.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "png_reader.h"
#include "png_writer.h"

namespace pngtest {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose is not reached when fopen
// failed.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::string& path, const char* mode) {
    File file(std::fopen(path.c_str(), mode));
    if (!file) throw std::runtime_error(path + ": cannot be opened");
    return file;
}

// Each shifted byte is widened to uint32_t first, because a byte promoted to int could overflow
// when shifted by 24. Four bytes must be readable at p; 00 00 01 02 gives 258.
uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

std::vector<uint8_t> testPixels(const host::ImageShape& shape) {
    std::vector<uint8_t> pixels(size_t(shape.rows) * shape.rowBytes());
    uint32_t noise = 12345;
    for (int32_t y = 0; y < shape.rows; ++y)
        for (int32_t x = 0; x < shape.cols; ++x)
            for (int p = 0; p < 4; ++p) {
                // The generator has a fixed seed and steps for smooth bytes too, so a shape gives
                // the same pixels on every run. The noise takes its top byte, as the low bits of
                // such a generator repeat after few steps.
                noise = noise * 1103515245u + 12345u;
                size_t i = (size_t(y) * shape.cols + x) * 4 + p;
                // Blocks of 16 columns by 8 rows, a third of them noise: x 0, y 0 gives 0 and is
                // noise, x 20, y 1 gives 1 and is smooth, with the bytes 23, 43, 63, 83.
                bool smooth = (x / 16 + y / 8) % 3 != 0;
                pixels[i] = smooth ? uint8_t(x * (p + 1) + y * 3) : uint8_t(noise >> 24);
            }
    return pixels;
}

void writeWithCodec(const std::string& path, const Image& image, int threads, int32_t band) {
    File file = openFile(path, "wb");
    // Declared after file, so it is destroyed first, while the FILE it was given is still open.
    auto writer = images::pngWriter(file.get(), path, threads);
    writer->begin(image.shape);
    // band must be positive or the loop does not advance. The last call gets only the rows left:
    // 11 rows in bands of 5 go as 5, 5 and 1.
    for (int32_t y = 0; y < image.shape.rows; y += band)
        writer->putRows(image.pixels.data() + size_t(y) * image.shape.rowBytes(), std::min(band, image.shape.rows - y));
    writer->finish();
}

Image readWithCodec(const std::string& path, int32_t band) {
    File file = openFile(path, "rb");
    // Errors thrown here or by getRows pass through to the test, and file closes on the way out.
    images::OpenedImage opened = images::openPng(file.get(), path);
    Image image;
    image.shape = opened.rows->shape();
    image.convertedFrom = opened.convertedFrom;
    image.pixels.resize(size_t(image.shape.rows) * image.shape.rowBytes());
    for (int32_t y = 0; y < image.shape.rows; y += band)
        opened.rows->getRows(image.pixels.data() + size_t(y) * image.shape.rowBytes(), std::min(band, image.shape.rows - y));
    return image;
}

std::vector<uint8_t> decodeWithSpng(const std::vector<uint8_t>& png) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    size_t size = 0;
    // libspng returns 0 for success, so the size is asked for only once the buffer has been
    // accepted.
    if (spng_set_png_buffer(ctx.get(), png.data(), png.size()) ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size))
        return {};
    std::vector<uint8_t> pixels(size);
    // No flags are passed, so libspng does not apply a tRNS chunk to the alpha.
    if (spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, 0)) return {};
    return pixels;
}

std::vector<uint8_t> encodeWithSpng(const Layout& layout, uint32_t width, uint32_t height,
                                    const std::vector<uint16_t>& samples) {
    int channels = layout.colourType == SPNG_COLOR_TYPE_TRUECOLOR         ? 3
                   : layout.colourType == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4
                   : layout.colourType == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2
                                                                           : 1;
    // Big-endian samples packed from the high bit, each row to a whole byte.
    size_t rowBytes = (size_t(width) * channels * layout.bitDepth + 7) / 8;
    // Starts zeroed, which the OR below relies on. Three 1-bit samples need 3 bits, so (3 + 7) / 8
    // gives a row of 1 byte.
    std::vector<uint8_t> packed(rowBytes * height);
    for (uint32_t y = 0; y < height; ++y) {
        size_t bit = 0;
        for (size_t s = 0; s < size_t(width) * channels; ++s, bit += layout.bitDepth) {
            // at() throws when the layout needs more samples than the test supplied.
            uint16_t value = samples.at(y * size_t(width) * channels + s);
            uint8_t* row = packed.data() + y * rowBytes;
            if (layout.bitDepth == 16) {
                row[bit / 8] = uint8_t(value >> 8);
                row[bit / 8 + 1] = uint8_t(value);
            } else {
                // The first sample lands in the highest bits: at depth 2 the third has bit 4,
                // shift 2, so the value 3 sets 0x0C. A value too large for the depth would spill
                // into the sample before it.
                row[bit / 8] |= uint8_t(value << (8 - layout.bitDepth - bit % 8));
            }
        }
    }

    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, layout.filters);
    spng_ihdr ihdr{width, height, uint8_t(layout.bitDepth), uint8_t(layout.colourType), 0, 0,
                   uint8_t(layout.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE)};
    // result keeps the first error: the later steps run only while it is 0, so the exception
    // reports the step that failed first.
    int result = spng_set_ihdr(ctx.get(), &ihdr);
    if (!layout.palette.empty()) {
        spng_plte plte{};
        // PLTE holds RGB only, so the 255 set below does not reach the file; palette alphas come
        // from tRNS.
        plte.n_entries = uint32_t(layout.palette.size() / 3);
        for (uint32_t i = 0; i < plte.n_entries; ++i)
            plte.entries[i] = {layout.palette[3 * i], layout.palette[3 * i + 1], layout.palette[3 * i + 2], 255};
        result = result ? result : spng_set_plte(ctx.get(), &plte);
    }
    if (!layout.transparency.empty()) {
        spng_trns trns{};
        const std::vector<uint16_t>& t = layout.transparency;
        // The form of tRNS follows the colour type: an alpha for each palette entry (type3_alpha
        // has room for 256), one grey, or three colour values.
        if (layout.colourType == SPNG_COLOR_TYPE_INDEXED) {
            trns.n_type3_entries = uint32_t(t.size());
            for (size_t i = 0; i < t.size(); ++i) trns.type3_alpha[i] = uint8_t(t[i]);
        } else if (layout.colourType == SPNG_COLOR_TYPE_GRAYSCALE) {
            trns.gray = t.at(0);
        } else {
            trns.red = t.at(0);
            trns.green = t.at(1);
            trns.blue = t.at(2);
        }
        result = result ? result : spng_set_trns(ctx.get(), &trns);
    }
    result = result ? result
                    : spng_encode_image(ctx.get(), packed.data(), packed.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE);
    if (result) throw std::runtime_error(std::string("libspng cannot encode the fixture: ") + spng_strerror(result));
    size_t size = 0;
    int error = 0;
    // libspng hands over ownership of this malloc'd buffer, hence free; the bytes are copied out
    // before it goes.
    std::unique_ptr<void, void (*)(void*)> buffer(spng_get_png_buffer(ctx.get(), &size, &error), std::free);
    if (!buffer) throw std::runtime_error(std::string("libspng gives no fixture: ") + spng_strerror(error));
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer.get());
    return std::vector<uint8_t>(bytes, bytes + size);
}

std::vector<Chunk> chunksOf(const std::vector<uint8_t>& png) {
    static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(Signature, Signature + 8, png.begin())) return {};
    std::vector<Chunk> chunks;
    for (size_t at = 8; at < png.size();) {
        // Length, type and CRC take 4 bytes each, so even an empty chunk has 12. The length is
        // then compared with what remains, which keeps every later index inside the file.
        if (png.size() - at < 12) return {};
        uint32_t length = bigEndian(&png[at]);
        if (length > png.size() - at - 12) return {};
        // The CRC covers the type and the data, not the length field.
        uLong crc = crc32(0, &png[at + 4], uInt(length + 4));
        if (crc != bigEndian(&png[at + 8 + length])) return {};
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8), at, length});
        if (chunks.back().type == "IEND") break;
        at += 12 + size_t(length);
    }
    return chunks;
}

std::vector<uint8_t> imageData(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> stream;
    for (const Chunk& chunk : chunksOf(png))
        if (chunk.type == "IDAT") stream.insert(stream.end(), png.begin() + chunk.offset + 8, png.begin() + chunk.offset + 8 + chunk.length);
    return stream;
}

size_t zlibStreamLength(const std::vector<uint8_t>& stream) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return 0;
    std::vector<uint8_t> sink(1 << 16);
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = uInt(stream.size());
    int result = Z_OK;
    // The output is discarded and sink reused. A stream that stops early ends the loop with
    // Z_BUF_ERROR once inflate can make no progress, and damage ends it with another error.
    while (result == Z_OK) {
        z.next_out = sink.data();
        z.avail_out = uInt(sink.size());
        result = inflate(&z, Z_NO_FLUSH);
    }
    // Input left over lies behind the stream: 100 bytes with 3 unread give 97.
    size_t length = result == Z_STREAM_END ? stream.size() - z.avail_in : 0;
    inflateEnd(&z);
    return length;
}

bool idatIsOneZlibStream(const std::vector<uint8_t>& png) {
    std::vector<uint8_t> stream = imageData(png);
    // An empty stream has length 0 and would pass the comparison, so it is ruled out first.
    // Equality also rejects bytes that follow the stream.
    return !stream.empty() && zlibStreamLength(stream) == stream.size();
}

// The chunk must lie whole within png: its length field is used as it stands, without a bounds
// check.
void fixCrc(std::vector<uint8_t>& png, size_t offset) {
    uint32_t length = bigEndian(&png[offset]);
    uint32_t crc = uint32_t(crc32(0, &png[offset + 4], uInt(length + 4)));
    for (int i = 0; i < 4; ++i) png[offset + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
}

void fixCrcs(std::vector<uint8_t>& png) {
    // The size test comes first so that the subtraction cannot wrap for a file shorter than 8
    // bytes. Unlike chunksOf, the walk goes on past IEND.
    for (size_t at = 8; png.size() >= 12 && png.size() - at >= 12;) {
        const uint32_t length = bigEndian(&png[at]);
        if (length > png.size() - at - 12) break;
        fixCrc(png, at);
        at += 12 + size_t(length);
    }
}

}  // namespace pngtest
