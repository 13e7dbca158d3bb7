#include "streamed_frames.h"

#include <algorithm>
#include <vector>

#include "command_error.h"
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
        if (count < 0 || count > shape_.rows - read_)
            throw CommandError("more rows of a frame were asked for than its " + std::to_string(shape_.rows));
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
    images::PamStream stream(in, name);
    std::vector<uint8_t> block;
    int32_t blockRows = 0;
    uint64_t frameBytes = 0;
    for (;;) {
        if (cancelled && cancelled())
            throw CommandError("cancelled while " + name + " came in, after " + std::to_string(count_) + " frames");
        std::optional<images::OpenedImage> image = stream.next();
        if (!image) break;
        const host::ImageShape shape = image->rows->shape();
        const std::string frameName = "frame " + std::to_string(count_) + " of " + name;
        if (count_ == 0) {
            shape_ = shape;
        } else if (shape.cols != shape_.cols || shape.rows != shape_.rows) {
            throw CommandError(frameName + " is " + sizeText(shape) + " pixels, but frame 0 is " + sizeText(shape_) +
                               ": the frames of a strip all have one size");
        }
        check(int64_t(count_) + 1, shape_);
        if (count_ == 0) {
            // Within the strip's limits, a frame and a block of its rows are addressable.
            frameBytes = uint64_t(shape_.rowBytes()) * uint64_t(shape_.rows);
            blockRows = int32_t(std::clamp<size_t>(BlockBytes / shape_.rowBytes(), 1, size_t(shape_.rows)));
            block.resize(size_t(blockRows) * shape_.rowBytes());
        }
        if (!image->convertedFrom.empty()) conversions_.emplace(image->convertedFrom, frameName);
        const uint64_t offset = uint64_t(count_) * frameBytes;
        for (int32_t row = 0; row < shape_.rows; row += blockRows) {
            const int32_t rows = std::min(blockRows, shape_.rows - row);
            image->rows->getRows(block.data(), rows);
            spill_.write(offset + uint64_t(row) * shape_.rowBytes(), block.data(), size_t(rows) * shape_.rowBytes());
        }
        ++count_;
    }
    if (count_ == 0) throw CommandError(name + " is empty: no PAM image came, so there are no frames to pack");
}

std::unique_ptr<host::RowSource> StreamedFrames::frame(int32_t k) {
    const uint64_t frameBytes = uint64_t(shape_.rowBytes()) * uint64_t(shape_.rows);
    return std::make_unique<SpilledFrame>(spill_, uint64_t(k) * frameBytes, shape_);
}

}  // namespace reelhost
