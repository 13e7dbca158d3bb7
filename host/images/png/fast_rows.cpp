#include "fast_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "hand_off.h"
#include "image_codec.h"
#include "unfilter.h"

namespace images {

namespace {

// Inflating and unfiltering each take a core's time: a thread of its own
// inflates batches of rows ahead, a few batches at most, while the caller's
// thread unfilters them. An image of one batch leaves nothing to overlap, and
// starting a thread would cost more than decoding a small one: the caller's
// thread inflates it.
class FastRows : public host::RowSource {
public:
    FastRows(std::unique_ptr<PngInput> input, const host::ImageShape& shape, int pixelBytes)
        : input_(std::move(input)), shape_(shape), pixelBytes_(pixelBytes) {
        size_t fileRowBytes = size_t(shape.cols) * size_t(pixelBytes);
        stride_ = fileRowBytes + 1;
        batchRows_ = int32_t(std::clamp<size_t>(BatchBytes / stride_, 1, size_t(shape.rows)));
        threaded_ = batchRows_ < shape.rows;
        batchCount_ = int32_t((int64_t(shape.rows) + batchRows_ - 1) / batchRows_);
        try {
            inflater_ = std::make_unique<ZlibInflater>();
            read_ = input_->takeRead();
            for (size_t b = 0; b < (threaded_ ? batches_.size() : 1); ++b)
                batches_[b].filtered.resize(size_t(batchRows_) * stride_);
            row_.resize(fileRowBytes);
            above_.assign(fileRowBytes, 0);
            pending_ = {read_.data(), read_.size()};
            if (threaded_) {
                // Every batch of the ring, and the stream's end after the last.
                inflating_ = std::make_unique<host::HandOff>(batches_.size() + 1);
                while (batchesPosted_ < std::min(batchCount_, int32_t(batches_.size()))) postBatch();
            }
        } catch (const std::bad_alloc&) {
            input_->fail("there is not enough memory to decode it");
        } catch (const std::system_error&) {
            input_->fail("the thread that decodes it cannot be started");
        }
    }

    host::ImageShape shape() const override { return shape_; }

    void getRows(uint8_t* rows, int32_t count) override {
        if (count < 0 || count > shape_.rows - next_)
            input_->fail("rows beyond the image's " + std::to_string(shape_.rows) + " were asked for");
        size_t bytes = row_.size();
        for (int32_t i = 0; i < count; ++i, ++next_) {
            const uint8_t* filtered = nextFilteredRow();
            if (!unfilterRow(filtered[0], filtered + 1, above_.data(), row_.data(), bytes, pixelBytes_))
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
        // The last row is given only with the stream checked to its end.
        if (count > 0 && next_ == shape_.rows && !threaded_) {
            withMemoryAsHostError([&] { finish(); });
        } else if (count > 0 && next_ == shape_.rows) {
            inflating_->awaitAll();
        }
    }

private:
    // Large enough that the two threads seldom wait for each other: under
    // wine every wake-up is a round trip to its server.
    static constexpr size_t BatchBytes = size_t(1) << 20;

    struct Batch {
        std::vector<uint8_t> filtered;  // rows with their filter type bytes
        int32_t rows = 0;
    };

    // The next filtered row, in the oldest batch; a batch that failed to
    // inflate throws where its rows are asked for.
    const uint8_t* nextFilteredRow() {
        if (rowInBatch_ == batchRowsHeld_ && !threaded_) {
            // The only batch, the whole image.
            withMemoryAsHostError([&] { inflateInto(batches_[0].filtered.data(), size_t(shape_.rows) * stride_); });
            batchRowsHeld_ = shape_.rows;
        } else if (rowInBatch_ == batchRowsHeld_) {
            if (batchRowsHeld_ > 0) {  // the batch is used up: its slot takes the next one
                consume_ = (consume_ + 1) % batches_.size();
                if (batchesPosted_ < batchCount_) postBatch();
            }
            inflating_->awaitOldest();
            batchRowsHeld_ = batches_[consume_].rows;
            rowInBatch_ = 0;
        }
        return batches_[consume_].filtered.data() + size_t(rowInBatch_++) * stride_;
    }

    // Hands the next batch to the inflating thread, into the slot it takes in
    // the ring; after the last batch, the end of the stream.
    void postBatch() {
        const int32_t index = batchesPosted_++;
        Batch& batch = batches_[size_t(index) % batches_.size()];
        const int32_t rows = std::min(batchRows_, shape_.rows - index * batchRows_);
        inflating_->post([this, &batch, rows] {
            withMemoryAsHostError([&] { inflateInto(batch.filtered.data(), size_t(rows) * stride_); });
            batch.rows = rows;
        });
        if (batchesPosted_ == batchCount_) inflating_->post([this] { withMemoryAsHostError([&] { finish(); }); });
    }

    // Inflating, on either thread: a lack of memory becomes host::HostError,
    // the one exception the caller gets.
    template <class Work>
    void withMemoryAsHostError(Work work) {
        try {
            work();
        } catch (const std::bad_alloc&) {
            input_->fail("there is not enough memory to decode it");
        }
    }

    // The next size bytes of the inflated stream; the stream may not end
    // before them.
    void inflateInto(uint8_t* out, size_t size) {
        while (size > 0) {
            if (streamEnded_) input_->fail(TruncatedReason);
            size_t produced = inflateSome(out, size, TruncatedReason);
            out += produced;
            size -= produced;
        }
    }

    // After the last row: the stream must end, with its Adler-32, before the
    // end chunk; what it holds beyond the image is not looked at, nor the
    // image data after its end, as libspng does.
    void finish() {
        uint8_t scratch[4096];
        while (!streamEnded_) inflateSome(scratch, sizeof scratch, DamagedDataReason);
        // On to the end chunk, every chunk's structure checked.
        while (input_->nextImageData().size > 0) {
        }
    }

    // One step of the inflater, with more input when it needs it. endedEarly:
    // the reason when the image data ends first, as libspng gives it: rows
    // missing make the file truncated, an unfinished stream after them damaged.
    size_t inflateSome(uint8_t* out, size_t size, const char* endedEarly) {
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
            if (pending_.size == 0) input_->fail(endedEarly);
        }
    }

    std::unique_ptr<PngInput> input_;
    host::ImageShape shape_;
    int pixelBytes_;
    size_t stride_ = 0;  // a filtered row's bytes
    int32_t batchRows_ = 1, batchCount_ = 1;
    bool threaded_ = false;  // more than one batch: a thread of its own inflates

    // The inflating thread's own, or the caller's when there is none.
    std::unique_ptr<ZlibInflater> inflater_;
    std::vector<uint8_t> read_;  // what libspng read of the image data
    ChunkWalker::Span pending_;  // input not yet inflated
    bool streamEnded_ = false;

    // The caller's thread's own.
    std::vector<uint8_t> row_, above_;
    int32_t next_ = 0;
    size_t consume_ = 0;  // the batch rows come from
    int32_t rowInBatch_ = 0, batchRowsHeld_ = 0;

    std::array<Batch, 3> batches_;  // a ring, filled in order
    int32_t batchesPosted_ = 0;
    // Last: it ends before what its jobs use.
    std::unique_ptr<host::HandOff> inflating_;
};

}  // namespace

std::unique_ptr<host::RowSource> fastRows(std::unique_ptr<PngInput> input, const host::ImageShape& shape,
                                          int pixelBytes) {
    return std::make_unique<FastRows>(std::move(input), shape, pixelBytes);
}

}  // namespace images
