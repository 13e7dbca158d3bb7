#include "fast_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image_codec.h"
#include "unfilter.h"

namespace images {

namespace {

class FastRows : public host::RowSource {
public:
    FastRows(std::unique_ptr<PngInput> input, const host::ImageShape& shape, int pixelBytes)
        : input_(std::move(input)), shape_(shape), pixelBytes_(pixelBytes) {
        size_t fileRowBytes = size_t(shape.cols) * size_t(pixelBytes);
        try {
            inflater_ = std::make_unique<ZlibInflater>();
            read_ = input_->takeRead();
            filtered_.resize(fileRowBytes + 1);
            row_.resize(fileRowBytes);
            above_.assign(fileRowBytes, 0);
        } catch (const std::bad_alloc&) {
            input_->fail("there is not enough memory to decode it");
        }
        pending_ = {read_.data(), read_.size()};
    }

    host::ImageShape shape() const override { return shape_; }

    void getRows(uint8_t* rows, int32_t count) override {
        if (count < 0 || count > shape_.rows - next_)
            input_->fail("rows beyond the image's " + std::to_string(shape_.rows) + " were asked for");
        size_t bytes = row_.size();
        for (int32_t i = 0; i < count; ++i, ++next_) {
            inflateInto(filtered_.data(), filtered_.size());
            if (!unfilterRow(filtered_[0], filtered_.data() + 1, above_.data(), row_.data(), bytes, pixelBytes_))
                input_->fail(DamagedDataReason);
            uint8_t* out = rows + size_t(i) * shape_.rowBytes();
            if (pixelBytes_ == 4) {
                std::memcpy(out, row_.data(), bytes);
            } else {
                for (size_t x = 0, o = 0; x < bytes; x += 3, o += 4) {
                    out[o] = row_[x];
                    out[o + 1] = row_[x + 1];
                    out[o + 2] = row_[x + 2];
                    out[o + 3] = 0xFF;
                }
            }
            row_.swap(above_);
        }
        if (count > 0 && next_ == shape_.rows) finish();
    }

private:
    // The next size bytes of the inflated stream; the stream may not end
    // before them.
    void inflateInto(uint8_t* out, size_t size) {
        while (size > 0) {
            if (streamEnded_) input_->fail(TruncatedReason);
            size_t produced = inflateSome(out, size);
            out += produced;
            size -= produced;
        }
    }

    // After the last row: the stream must end, with its Adler-32, before the
    // end chunk; what it holds beyond the image is not looked at, nor the
    // image data after its end, as libspng does.
    void finish() {
        uint8_t scratch[4096];
        while (!streamEnded_) inflateSome(scratch, sizeof scratch);
        // On to the end chunk, every chunk's structure checked.
        while (input_->nextImageData().size > 0) {
        }
    }

    // One step of the inflater, with more input when it needs it.
    size_t inflateSome(uint8_t* out, size_t size) {
        for (;;) {
            ZlibInflater::Step step;
            if (!inflater_->inflate(pending_.data, pending_.size, out, size, step)) input_->fail(DamagedDataReason);
            pending_.data += step.consumed;
            pending_.size -= step.consumed;
            streamEnded_ = step.ended;
            if (step.ended || step.consumed > 0 || step.produced > 0) return step.produced;
            // Stuck with input left: a codec that cannot go on.
            if (pending_.size > 0) input_->fail(DamagedDataReason);
            pending_ = input_->nextImageData();
            // The end chunk came while the stream was still open.
            if (pending_.size == 0) input_->fail(DamagedDataReason);
        }
    }

    std::unique_ptr<PngInput> input_;
    host::ImageShape shape_;
    int pixelBytes_;
    std::unique_ptr<ZlibInflater> inflater_;
    std::vector<uint8_t> read_;  // what libspng read of the image data
    ChunkWalker::Span pending_;  // input not yet inflated
    bool streamEnded_ = false;
    std::vector<uint8_t> filtered_, row_, above_;
    int32_t next_ = 0;
};

}  // namespace

std::unique_ptr<host::RowSource> fastRows(std::unique_ptr<PngInput> input, const host::ImageShape& shape,
                                          int pixelBytes) {
    return std::make_unique<FastRows>(std::move(input), shape, pixelBytes);
}

}  // namespace images
