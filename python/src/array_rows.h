// An image's rows in memory the caller owns (a numpy array's buffer), as the
// encoders and decoders of the host's stores take and give them: the host's
// FrameStore and WindowStore write into it, FrameFeed and WindowFeed read it.
#pragma once

#include <cstdint>

#include "image_rows.h"

namespace reelpy {

// Takes exactly the rows of shape into the bytes at rows, back to back.
class ArrayRowSink : public host::RowSink {
public:
    ArrayRowSink(uint8_t* rows, const host::ImageShape& shape) : rows_(rows), shape_(shape) {}
    // Throws host::HostError when the image is not of shape, or gets more rows or fewer.
    void begin(const host::ImageShape& shape) override;
    void putRows(const uint8_t* rows, int32_t count) override;
    void finish() override;

private:
    uint8_t* rows_;
    host::ImageShape shape_;
    int32_t done_ = 0;
};

// Gives the rows of shape from the bytes at rows, back to back.
class ArrayRowSource : public host::RowSource {
public:
    ArrayRowSource(const uint8_t* rows, const host::ImageShape& shape) : rows_(rows), shape_(shape) {}
    host::ImageShape shape() const override { return shape_; }
    // Throws host::HostError when asked for rows past the last.
    void getRows(uint8_t* rows, int32_t count) override;

private:
    const uint8_t* rows_;
    host::ImageShape shape_;
    int32_t done_ = 0;
};

}  // namespace reelpy
