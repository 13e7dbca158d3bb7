#include "png_reader.h"

#include <spng.h>

#include <algorithm>
#include <memory>
#include <new>

#include "document.h"
#include "fast_rows.h"
#include "png_input.h"

namespace images {

namespace {

// Text, colour profiles and other metadata that libspng keeps while reading;
// nothing of ours needs more, and it bounds what a hostile file can claim.
constexpr size_t MetadataLimit = size_t(16) << 20;

std::string describeFailure(int code) {
    switch (code) {
    case SPNG_IO_EOF:
    case SPNG_EOF:
    case SPNG_EIDAT_TOO_SHORT:
        return TruncatedReason;
    case SPNG_IO_ERROR:
    case SPNG_EIO:
        return "the file cannot be read";
    case SPNG_ESIGNATURE:
        return "it is not a PNG file";
    case SPNG_ECHUNK_CRC:
        return "a checksum does not match its data: the file is damaged";
    case SPNG_EZLIB:
    case SPNG_EIDAT_STREAM:
    case SPNG_EFILTER:
        return DamagedDataReason;
    case SPNG_EMEM:
        return "there is not enough memory to decode it";
    case SPNG_ECHUNK_LIMITS:
        return "its metadata takes more than the " + std::to_string(MetadataLimit >> 20) + " MiB the reader allows";
    default:
        return std::string("it is damaged or not a valid PNG (") + spng_strerror(code) + ")";
    }
}

std::string describeSource(const spng_ihdr& header, bool transparency) {
    const char* layout = "";
    switch (header.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE: layout = "grey"; break;
    case SPNG_COLOR_TYPE_TRUECOLOR: layout = "RGB"; break;
    case SPNG_COLOR_TYPE_INDEXED: layout = "palette"; break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: layout = "grey with alpha"; break;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: layout = "RGBA"; break;
    }
    return std::to_string(header.bit_depth) + "-bit " + layout + (transparency ? " with transparency" : "");
}

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// Every other layout, decoded by libspng; the zlib stream is checked to its
// end beside it.
class PngRows : public host::RowSource {
public:
    PngRows(std::unique_ptr<PngInput> input, Context ctx, host::ImageShape shape, bool interlaced)
        : input_(std::move(input)), ctx_(std::move(ctx)), shape_(shape) {
        if (interlaced) decodeWhole();
    }

    host::ImageShape shape() const override { return shape_; }

    void getRows(uint8_t* rows, int32_t count) override {
        if (count < 0 || count > shape_.rows - next_)
            input_->fail("rows beyond the image's " + std::to_string(shape_.rows) + " were asked for");
        size_t rowBytes = shape_.rowBytes();
        if (whole_) {
            std::copy_n(whole_.get() + size_t(next_) * rowBytes, size_t(count) * rowBytes, rows);
            next_ += count;
            return;
        }
        for (int32_t i = 0; i < count; ++i, ++next_) {
            int result = spng_decode_row(ctx_.get(), rows + size_t(i) * rowBytes, rowBytes);
            bool last = next_ == shape_.rows - 1;
            if (result != 0 && !(last && result == SPNG_EOI)) fail(result);
        }
        // What follows the image data must be whole too, up to the end chunk.
        if (count > 0 && next_ == shape_.rows) finish();
    }

private:
    void decodeWhole() {
        const size_t bytes = size_t(shape_.rows) * shape_.rowBytes();
        try {
            // Not cleared: the system hands out pages as the decoder fills
            // them, so a file that claims a large image and holds little
            // costs little; every pass together fills every byte.
            whole_.reset(new uint8_t[bytes]);
        } catch (const std::bad_alloc&) {
            input_->fail("there is not enough memory to decode the interlaced image whole");
        }
        check(spng_decode_image(ctx_.get(), whole_.get(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
        finish();
    }

    // libspng stops reading the stream at the last row; the checker has
    // seen all of it once the end chunk is read.
    void finish() {
        check(spng_decode_chunks(ctx_.get()));
        if (!input_->streamEnded()) input_->fail(DamagedDataReason);
    }

    void check(int result) const {
        if (result != 0) fail(result);
    }
    [[noreturn]] void fail(int result) const {
        input_->fail(input_->fault() ? input_->fault() : describeFailure(result));
    }

    std::unique_ptr<PngInput> input_;  // outlives ctx_, which reads through it
    Context ctx_;
    host::ImageShape shape_;
    int32_t next_ = 0;
    std::unique_ptr<uint8_t[]> whole_;  // interlaced images only
};

}  // namespace

OpenedImage openPng(std::FILE* in, const std::string& name) {
    auto input = std::make_unique<PngInput>(in, name);
    Context ctx(spng_ctx_new(0));
    if (!ctx) throw host::HostError(name + ": there is not enough memory to read it");
    auto check = [&](int result) {
        if (result != 0) input->fail(input->fault() ? input->fault() : describeFailure(result));
    };
    check(spng_set_chunk_limits(ctx.get(), MetadataLimit, MetadataLimit));
    check(spng_set_png_stream(ctx.get(), PngInput::readForSpng, input.get()));

    spng_ihdr header{};
    check(spng_get_ihdr(ctx.get(), &header));
    host::checkImageSides(name, header.width, header.height);
    const std::string size = std::to_string(header.width) + " x " + std::to_string(header.height);
    host::ImageShape shape;
    shape.cols = int32_t(header.width);
    shape.rows = int32_t(header.height);
    bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    if (interlaced && uint64_t(shape.rows) * shape.rowBytes() > MaxInterlacedBytes)
        throw host::HostError(name + " is an interlaced " + size + " image, which must be decoded whole; that needs more than the " +
                              std::to_string(MaxInterlacedBytes >> 20) + " MiB the reader allows: save it without interlacing");

    // Up to the image data, every chunk before it checked by libspng.
    check(spng_decode_chunks(ctx.get()));
    spng_trns transparency{};
    bool hasTransparency = spng_get_trns(ctx.get(), &transparency) == 0;
    OpenedImage image;
    if (header.color_type != SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || header.bit_depth != 8)
        image.convertedFrom = describeSource(header, hasTransparency);
    bool rgb = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR, rgba = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (!interlaced && header.bit_depth == 8 && (rgb || rgba) && !hasTransparency) {
        ctx.reset();
        image.rows = fastRows(std::move(input), shape, rgb ? 3 : 4);
        return image;
    }
    input->checkImageData();
    if (!interlaced)
        check(spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE));
    image.rows = std::make_unique<PngRows>(std::move(input), std::move(ctx), shape, interlaced);
    return image;
}

}  // namespace images
