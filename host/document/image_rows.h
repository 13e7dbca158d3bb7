// An image passed as rows from the top, in order: what a streaming encoder
// takes and a streaming decoder gives. The host's image store sits between
// these and the module, so only a window of rows need be held at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Rows of interleaved 8-bit samples, planes bytes a pixel, no padding.
struct ImageShape {
    int32_t cols = 0, rows = 0, planes = 4;
    size_t rowBytes() const { return size_t(cols) * size_t(planes); }
};

// Takes an image's rows in order, top row first: an encoder. Every call throws
// std::runtime_error with a one-sentence reason when it cannot do its work.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void begin(const ImageShape& shape) = 0;
    // The next count rows, contiguous, shape.rowBytes() apart.
    virtual void putRows(const uint8_t* rows, int32_t count) = 0;
    // The next count rows without a copy, from a buffer of rows.size() bytes
    // whose first count rows they are: it takes that buffer and gives in its
    // place one as large, of bytes it has done with. False, with nothing
    // taken, when it cannot.
    virtual bool swapRows(std::vector<uint8_t>& /*rows*/, int32_t /*count*/) { return false; }
    // After the last row: completes the output.
    virtual void finish() = 0;
};

// Gives an image's rows in order, top row first: a decoder. Throws
// std::runtime_error with a one-sentence reason when it cannot.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual ImageShape shape() const = 0;
    // Fills the next count rows, contiguous, shape().rowBytes() apart.
    virtual void getRows(uint8_t* rows, int32_t count) = 0;
    // The next count rows without a copy, when the source holds them in a
    // buffer of rows.size() bytes: it takes rows and gives that buffer in its
    // place. False, with nothing given or taken, when it cannot.
    virtual bool swapRows(std::vector<uint8_t>& /*rows*/, int32_t /*count*/) { return false; }
};

}  // namespace host
