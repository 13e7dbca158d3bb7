// The PNG reader against libspng alone, on any bytes as a PNG file, every
// chunk's CRC made to match first so that the mutations reach the data. Our
// reader decodes 8-bit RGB and RGBA itself (its own chunk walk, inflate loop
// and unfiltering) and checks the zlib stream to its end, so whatever it
// accepts libspng must decode to the same pixels, and the image data must be
// one whole zlib stream by zlib's own reading; and what libspng reads whole,
// to the end chunk, with a whole stream, the reader must accept.
#include <spng.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "image_codec.h"
#include "invariant.h"
#include "png_files.h"
#include "png_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Images beyond this many pixels are skipped: the decoders stream, but the
// comparison holds both images whole.
constexpr uint64_t MaxPixels = uint64_t(1) << 20;

bool decodeOurs(const uint8_t* data, size_t size, Bytes& pixels, std::string& convertedFrom) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(const_cast<uint8_t*>(data), size, "rb"), std::fclose);
    require(file != nullptr, "the input opens as a file");
    try {
        images::OpenedImage image = images::openPng(file.get(), "input.png");
        host::ImageShape shape = image.rows->shape();
        if (uint64_t(shape.cols) * uint64_t(shape.rows) > MaxPixels) return false;
        pixels.resize(size_t(shape.rows) * shape.rowBytes());
        // Bands of uneven height, as the host asks.
        for (int32_t y = 0, band = 1; y < shape.rows; y += band, band = band % 5 + 1) {
            band = std::min(band, shape.rows - y);
            image.rows->getRows(pixels.data() + size_t(y) * shape.rowBytes(), band);
        }
        convertedFrom = image.convertedFrom;
        return true;
    } catch (const host::HostError& e) {
        require(std::strncmp(e.what(), "input.png", 9) == 0, "a refusal names the file");
        require(std::strchr(e.what(), '\n') == nullptr, "a refusal is one line");
        return false;
    }
}

// Whether libspng decodes the image; whole: and reads on to the end chunk.
bool decodeSpng(const uint8_t* data, size_t size, Bytes& pixels, bool& whole) {
    whole = false;
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    spng_set_chunk_limits(ctx.get(), size_t(16) << 20, size_t(16) << 20);
    if (spng_set_png_buffer(ctx.get(), data, size) != 0) return false;
    spng_ihdr header{};
    if (spng_get_ihdr(ctx.get(), &header) != 0) return false;
    if (uint64_t(header.width) * header.height > MaxPixels) return false;
    pixels.resize(size_t(header.width) * header.height * 4);
    if (spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) return false;
    whole = spng_decode_chunks(ctx.get()) == 0;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
    if (inputSize == 0) return 0;
    Bytes png(input, input + inputSize);
    pngtest::fixCrcs(png);
    const uint8_t* data = png.data();
    size_t size = png.size();
    Bytes ours, theirs;
    std::string convertedFrom;
    bool accepted = decodeOurs(data, size, ours, convertedFrom), whole = false;
    bool decoded = decodeSpng(data, size, theirs, whole);
    // Read without the reader's chunk walk, by zlib.
    bool wholeStream = pngtest::zlibStreamLength(pngtest::imageData(png)) > 0;
    if (accepted) {
        require(decoded, "what the reader accepts libspng decodes");
        require(ours == theirs, "the reader's pixels are libspng's");
        require(wholeStream, "what the reader accepts holds a whole zlib stream");
    } else if (decoded && whole && wholeStream) {
        fail("the reader refuses what libspng reads whole");
    }
    return 0;
}
