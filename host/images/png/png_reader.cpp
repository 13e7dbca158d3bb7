#include "png_reader.h"

#include <spng.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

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
        return "the file ends before its image does: it is truncated";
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
        return "its compressed image data is damaged";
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

class PngRows : public host::RowSource {
public:
    PngRows(Context ctx, std::string name, host::ImageShape shape, bool interlaced)
        : ctx_(std::move(ctx)), name_(std::move(name)), shape_(shape) {
        if (interlaced) decodeWhole();
    }

    host::ImageShape shape() const override { return shape_; }

    void getRows(uint8_t* rows, int32_t count) override {
        if (count < 0 || count > shape_.rows - next_)
            throw ImageError(name_ + ": rows beyond the image's " + std::to_string(shape_.rows) + " were asked for");
        size_t rowBytes = shape_.rowBytes();
        if (!whole_.empty()) {
            std::copy_n(whole_.data() + size_t(next_) * rowBytes, size_t(count) * rowBytes, rows);
            next_ += count;
            return;
        }
        for (int32_t i = 0; i < count; ++i, ++next_) {
            int result = spng_decode_row(ctx_.get(), rows + size_t(i) * rowBytes, rowBytes);
            bool last = next_ == shape_.rows - 1;
            if (result != 0 && !(last && result == SPNG_EOI)) fail(result);
        }
        // What follows the image data must be whole too, up to the end chunk.
        if (next_ == shape_.rows) check(spng_decode_chunks(ctx_.get()));
    }

private:
    void decodeWhole() {
        try {
            whole_.resize(size_t(shape_.rows) * shape_.rowBytes());
        } catch (const std::bad_alloc&) {
            throw ImageError(name_ + ": there is not enough memory to decode the interlaced image whole");
        }
        check(spng_decode_image(ctx_.get(), whole_.data(), whole_.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
        check(spng_decode_chunks(ctx_.get()));
    }

    void check(int result) const {
        if (result != 0) fail(result);
    }
    [[noreturn]] void fail(int result) const { throw ImageError(name_ + ": " + describeFailure(result)); }

    Context ctx_;
    std::string name_;
    host::ImageShape shape_;
    int32_t next_ = 0;
    std::vector<uint8_t> whole_;  // interlaced images only
};

}  // namespace

OpenedImage openPng(std::FILE* in, const std::string& name) {
    Context ctx(spng_ctx_new(0));
    if (!ctx) throw ImageError(name + ": there is not enough memory to read it");
    auto check = [&](int result) {
        if (result != 0) throw ImageError(name + ": " + describeFailure(result));
    };
    check(spng_set_chunk_limits(ctx.get(), MetadataLimit, MetadataLimit));
    check(spng_set_png_file(ctx.get(), in));

    spng_ihdr header{};
    check(spng_get_ihdr(ctx.get(), &header));
    std::string size = std::to_string(header.width) + " x " + std::to_string(header.height);
    if (header.width > uint32_t(MaxPngSide) || header.height > uint32_t(MaxPngSide))
        throw ImageError(name + " is " + size + " pixels; the host holds at most " + std::to_string(MaxPngSide) +
                         " x " + std::to_string(MaxPngSide));
    host::ImageShape shape;
    shape.cols = int32_t(header.width);
    shape.rows = int32_t(header.height);
    bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    if (interlaced && uint64_t(shape.rows) * shape.rowBytes() > MaxInterlacedBytes)
        throw ImageError(name + " is an interlaced " + size + " image, which must be decoded whole; that needs more than the " +
                         std::to_string(MaxInterlacedBytes >> 20) + " MiB the reader allows: save it without interlacing");

    check(spng_decode_chunks(ctx.get()));  // up to the image data, for the transparency below
    if (!interlaced)
        check(spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE));
    spng_trns transparency{};
    bool hasTransparency = spng_get_trns(ctx.get(), &transparency) == 0;
    OpenedImage image;
    if (header.color_type != SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || header.bit_depth != 8)
        image.convertedFrom = describeSource(header, hasTransparency);
    image.rows = std::make_unique<PngRows>(std::move(ctx), name, shape, interlaced);
    return image;
}

}  // namespace images
