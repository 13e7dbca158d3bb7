// An image shrunk by the area (box) filter as its rows stream through: each
// output pixel is the mean of the input area it covers, partly covered pixels
// weighted by the part, in whole numbers so that the result is exact. The
// mean is taken of colours multiplied by their alpha, so that the colour of a
// transparent pixel does not bleed into its neighbours.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image_rows.h"

namespace images {

// The image's shape fitted into size x size with its aspect kept (each side
// rounded, at least 1); an image that fits already keeps its shape.
host::ImageShape fittedShape(const host::ImageShape& image, int32_t size);

class AreaFilter : public host::RowSink {
public:
    // Writes the output, of the given shape, to out.
    AreaFilter(const host::ImageShape& output, std::unique_ptr<host::RowSink> out);
    // Throws host::HostError when the input is not RGBA or smaller than the
    // output on either side.
    void begin(const host::ImageShape& input) override;
    void putRows(const uint8_t* rows, int32_t count) override;
    void finish() override;

private:
    // Where input pixel i of a side of n pixels falls in an output side of m:
    // in units of 1/m input pixel and 1/n output pixel, input pixel i spans
    // [i m, (i + 1) m) and output pixel o spans [o n, (o + 1) n). It covers at
    // most two output pixels, as m <= n.
    struct Span {
        int32_t first;   // the first output pixel it covers
        int64_t weight;  // how much of it lies in that one; the rest, up to m, in the next
    };
    static Span spanOf(int32_t i, int32_t n, int32_t m);
    void putRow(const uint8_t* row);
    void emitRow();

    host::ImageShape output_, input_;
    std::unique_ptr<host::RowSink> out_;
    std::vector<Span> columns_;     // of each input column
    std::vector<uint64_t> rowSums_;  // the input row's, per output pixel: alpha-weighted R, G, B, and alpha
    std::vector<uint64_t> sums_[2];  // the output row being filled, and the one after it
    std::vector<uint8_t> outRow_;
    int32_t inputRow_ = 0, outputRow_ = 0;
};

}  // namespace images
