// PNG through stb, the whole image in memory: the stand-in for a streaming PNG
// codec, with the entry points of png_codec.h. Read and write keep every RGBA
// byte exactly as it is.
#include <zlib.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "host_error.h"
#include "png_codec.h"

namespace {

// stb's own deflate is slow and compresses poorly; zlib does both better.
unsigned char* zlibCompress(unsigned char* data, int length, int* outLength, int quality) {
    // compressBound gives the worst case, so compress2 has room even for data that does not
    // shrink. size goes in as the capacity and comes back as the length used.
    uLongf size = compressBound(uLong(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));  // stb frees it with free()
    if (!out) return nullptr;
    // The length goes back to stb as an int, so a larger result counts as a failure. On null stb
    // gives up the encoding, and finish throws.
    if (compress2(out, &size, data, uLong(length), quality) != Z_OK || size > uLongf(INT_MAX)) {
        std::free(out);
        return nullptr;
    }
    *outLength = int(size);
    return out;
}

}  // namespace

// Must stand before the include: stb_image_write.h compiles in its own deflate only where this
// macro is not defined.
#define STBIW_ZLIB_COMPRESS zlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace images {

namespace {

// The shift rounds down: 1,572,864 bytes read as "1 MiB".
std::string megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

std::string describeSource(int channels, bool sixteenBit) {
    // Indexed by stb's channel count, 1 to 4; the empty entry only fills place 0.
    static const char* const Names[] = {"", "grey", "grey with alpha", "RGB", "RGBA"};
    return std::string(sixteenBit ? "16-bit " : "8-bit ") + Names[channels];
}

std::vector<unsigned char> wholeFile(std::FILE* in, const std::string& name) {
    std::vector<unsigned char> file;
    unsigned char chunk[65536];
    size_t got;
    try {
        while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
            // Checked before the chunk is added, so the size always fits the int that openPng
            // passes to stb.
            if (file.size() + got > size_t(INT_MAX))
                throw ImageError(name + ": larger than the 2 GiB a PNG may be here");
            file.insert(file.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        throw ImageError(name + ": cannot hold its " + megabytes(file.size()) + " in memory");
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(in)) throw ImageError(name + ": cannot be read: " + host::runtimeErrorText(errno));
    return file;
}

// Owns the pixels stb decoded, frees them with stb's own function, and hands them out from the
// top; next_ is the first row not yet given.
class DecodedPng : public host::RowSource {
public:
    DecodedPng(stbi_uc* pixels, int width, int height) : pixels_(pixels) {
        shape_.cols = width;
        shape_.rows = height;
    }
    ~DecodedPng() override { stbi_image_free(pixels_); }
    host::ImageShape shape() const override { return shape_; }
    void getRows(uint8_t* rows, int32_t count) override {
        // With 10 rows and next_ at 8, a request for 3 exceeds the 2 left and throws before
        // anything is copied.
        if (count > shape_.rows - next_) throw ImageError("more rows were asked for than the PNG holds");
        std::copy_n(pixels_ + size_t(next_) * shape_.rowBytes(), size_t(count) * shape_.rowBytes(), rows);
        next_ += count;
    }

private:
    stbi_uc* pixels_;
    host::ImageShape shape_;
    int32_t next_ = 0;
};

// Collects the whole image in pixels_, because stb encodes from one block of memory; nothing
// reaches out_ until finish.
class WholePngWriter : public host::RowSink {
public:
    WholePngWriter(std::FILE* out, std::string name) : out_(out), name_(std::move(name)) {}

    void begin(const host::ImageShape& shape) override {
        if (shape.cols < 1 || shape.rows < 1 || shape.planes != 4)
            throw ImageError(name_ + ": a PNG of RGBA needs 4 planes and at least one row and one column");
        // stb sizes its filter buffer, a byte per row more than the pixels, in an int.
        const int64_t bytes = (int64_t(shape.cols) * 4 + 1) * shape.rows;
        // The product is taken in 64 bits, so it can be compared before anything is cut to an int.
        // 23170 x 23170 pixels need 2,147,418,770 bytes and pass; 23171 x 23171 need 2,147,604,135
        // and are refused.
        if (bytes > INT_MAX)
            throw ImageError(name_ + ": an image of " + std::to_string(shape.cols) + " x " +
                             std::to_string(shape.rows) + " pixels is too large for this PNG encoder (2 GiB)");
        try {
            // Reserving everything now reports a lack of memory before the first row, and spares
            // putRows from moving the pixels as they grow.
            pixels_.reserve(size_t(shape.rowBytes()) * size_t(shape.rows));
        } catch (const std::bad_alloc&) {
            throw ImageError(name_ + ": cannot hold the image of " + std::to_string(shape.cols) + " x " +
                             std::to_string(shape.rows) + " pixels (" + megabytes(uint64_t(bytes)) + ") in memory");
        }
        shape_ = shape;
    }

    void putRows(const uint8_t* rows, int32_t count) override {
        // The rows taken so far follow from the bytes held, without a counter: at 400 bytes a row,
        // 1200 bytes are 3 rows.
        if (count > shape_.rows - int32_t(pixels_.size() / shape_.rowBytes()))
            throw ImageError(name_ + ": more rows came than its " + std::to_string(shape_.rows));
        pixels_.insert(pixels_.end(), rows, rows + size_t(count) * shape_.rowBytes());
    }

    void finish() override {
        // stb reads every row the shape promises, so with fewer it would run past the end of
        // pixels_.
        if (pixels_.size() != shape_.rowBytes() * size_t(shape_.rows))
            throw ImageError(name_ + ": not all of its " + std::to_string(shape_.rows) + " rows came");
        // stb passes this static variable on to zlibCompress as quality.
        stbi_write_png_compression_level = 6;
        if (!stbi_write_png_to_func(append, this, shape_.cols, shape_.rows, 4, pixels_.data(), shape_.cols * 4))
            throw ImageError(name_ + ": cannot encode the image");
        // Buffered bytes may fail only when flushed, so success is not reported before fflush has
        // returned 0.
        if (failed_ || std::fflush(out_) != 0)
            throw ImageError(name_ + ": cannot be written: " + host::runtimeErrorText(errno));
    }

private:
    // stb's callback returns nothing, so a short write is remembered in failed_ for finish to
    // report.
    static void append(void* context, void* data, int size) {
        auto* self = static_cast<WholePngWriter*>(context);
        if (std::fwrite(data, 1, size_t(size), self->out_) != size_t(size)) self->failed_ = true;
    }

    std::FILE* out_;
    std::string name_;
    host::ImageShape shape_;
    std::vector<uint8_t> pixels_;
    bool failed_ = false;
};

}  // namespace

OpenedImage openPng(std::FILE* in, const std::string& name) {
    std::vector<unsigned char> file = wholeFile(in, name);
    int width = 0, height = 0, channels = 0;
    const int length = int(file.size());
    // Reads only the header, so a file that is no PNG gets a different message from one whose
    // pixels fail to decode.
    if (!stbi_info_from_memory(file.data(), length, &width, &height, &channels))
        throw ImageError(name + ": not a PNG image (" + stbi_failure_reason() + ")");
    // Asked of the file itself, because the load below returns 8-bit samples whatever the depth
    // was.
    const bool sixteenBit = stbi_is_16_bit_from_memory(file.data(), length);
    // The last argument asks for RGBA, yet channels still receives the file's own count, which the
    // test for convertedFrom relies on.
    stbi_uc* decoded = stbi_load_from_memory(file.data(), length, &width, &height, &channels, 4);
    if (!decoded)
        throw ImageError(name + ": cannot decode its " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels (" + stbi_failure_reason() + ")");
    OpenedImage image;
    image.rows = std::make_unique<DecodedPng>(decoded, width, height);
    // A 16-bit RGB file gives "16-bit RGB"; one that is already 8-bit RGBA leaves convertedFrom
    // untouched.
    if (channels != 4 || sixteenBit) image.convertedFrom = describeSource(channels, sixteenBit);
    return image;
}

// The thread count goes unused: stb encodes on the thread that calls finish.
std::unique_ptr<host::RowSink> pngWriter(std::FILE* out, const std::string& name, int) {
    return std::make_unique<WholePngWriter>(out, name);
}

}  // namespace images
