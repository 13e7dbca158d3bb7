/*
 * Copies a whole stream of frames into a temporary file in one pass and then hands out readers
 * over that file. The constructor does all the intake: it takes one image at a time, holds it to
 * frame 0's size and the caller's limits, and gathers rows in a block that is written out when
 * full. The frames lie back to back at one size, so a frame is found by multiplication alone. The
 * readers refer to the one spill file, so they must not outlive the StreamedFrames they came from.
 */
#include "streamed_frames.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "host_error.h"
#include "pam_stream.h"

namespace reelhost {

namespace {

constexpr size_t BlockBytes = size_t(1) << 20;

std::string sizeText(const host::ImageShape& shape) {
    return std::to_string(shape.cols) + " x " + std::to_string(shape.rows);
}

// One frame's rows from where the stream's copy of it begins.
class SpilledFrame : public host::RowSource {
public:
    SpilledFrame(host::SpillFile& spill, uint64_t offset, const host::ImageShape& shape)
        : spill_(spill), offset_(offset), shape_(shape) {}
    host::ImageShape shape() const override { return shape_; }
    void getRows(uint8_t* rows, int32_t count) override {
        // read_ stays between 0 and the row count, so this subtraction cannot overflow where read_
        // + count could. With 1080 rows and 1000 read, 80 more pass and 81 throw.
        if (count < 0 || count > shape_.rows - read_)
            throw host::HostError("more rows of a frame were asked for than its " + std::to_string(shape_.rows));
        spill_.read(offset_ + uint64_t(read_) * shape_.rowBytes(), rows, size_t(count) * shape_.rowBytes());
        read_ += count;
    }

private:
    host::SpillFile& spill_;
    uint64_t offset_;
    host::ImageShape shape_;
    int32_t read_ = 0;
};

}  // namespace

StreamedFrames::StreamedFrames(std::FILE* in, const std::string& name, const CheckCount& check,
                               const std::function<bool()>& cancelled)
    : spill_("") {
    // Headers are read a byte at a time, pixels in whole rows: fewer, larger reads.
    std::setvbuf(in, nullptr, _IOFBF, 1 << 16);
    images::PamStream stream(in, name);
    // Rows on their way to the temporary file, whole rows and from any number
    // of frames, so that small frames do not cost a write each.
    std::vector<uint8_t> block;
    size_t held = 0;
    // The file offset of the block's first byte; the bytes taken in so far are written + held.
    uint64_t written = 0;
    const auto flush = [&] {
        spill_.write(written, block.data(), held);
        written += held;
        held = 0;
    };
    for (;;) {
        if (cancelled && cancelled())
            throw host::HostError("cancelled while " + name + " came in, after " + std::to_string(count_) + " frames");
        std::optional<images::OpenedImage> image = stream.next();
        if (!image) break;
        const host::ImageShape shape = image->rows->shape();
        const std::string frameName = "frame " + std::to_string(count_) + " of " + name;
        if (count_ == 0) {
            shape_ = shape;
        } else if (shape.cols != shape_.cols || shape.rows != shape_.rows) {
            throw host::HostError(frameName + " is " + sizeText(shape) + " pixels, but frame 0 is " + sizeText(shape_) +
                                  ": the frames of a strip all have one size");
        }
        // Widened before the addition, so the count cannot overflow; a throw here comes before the
        // frame's pixels are read or counted.
        check(int64_t(count_) + 1, shape_);
        // Within the strip's limits, a row is addressable.
        if (count_ == 0) block.resize(std::max<size_t>(BlockBytes / shape_.rowBytes(), 1) * shape_.rowBytes());
        // emplace leaves an existing key alone, which keeps the first frame of each kind.
        if (!image->convertedFrom.empty()) conversions_.emplace(image->convertedFrom, frameName);
        for (int32_t row = 0; row < shape_.rows;) {
            // The block's size is a multiple of a row, so held meets it exactly and a flush makes
            // room for at least one row. Rows of 7680 bytes, for example, give a block of 136
            // rows, 1044480 bytes.
            if (held == block.size()) flush();
            const int32_t rows =
                int32_t(std::min<size_t>((block.size() - held) / shape_.rowBytes(), size_t(shape_.rows - row)));
            image->rows->getRows(block.data() + held, rows);
            held += size_t(rows) * shape_.rowBytes();
            row += rows;
        }
        ++count_;
    }
    if (count_ == 0) throw host::HostError(name + " is empty: no PAM image came, so there are no frames to pack");
    // A full block is flushed only when another row needs room, so the last rows are still in
    // memory here.
    flush();
}

std::unique_ptr<host::RowSource> StreamedFrames::frame(int32_t k) {
    const uint64_t frameBytes = uint64_t(shape_.rowBytes()) * uint64_t(shape_.rows);
    return std::make_unique<SpilledFrame>(spill_, uint64_t(k) * frameBytes, shape_);
}

}  // namespace reelhost
