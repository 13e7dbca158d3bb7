/*
 * Shrinks an RGBA image by averaging, for each output pixel, the input area it covers. Rows arrive
 * through begin, putRows and finish in that order, and finished rows go straight on to another
 * RowSink, so the whole image is never held. Each input row is first summed across into output
 * columns, then shared between the current output row and the next. The sums are whole numbers in
 * units that make every overlap exact, and rounding happens only when a row is emitted.
 */
#include "area_filter.h"

#include <algorithm>
#include <string>

#include "host_error.h"

namespace images {

namespace {

constexpr uint64_t MaxProduct = 255 * 255;  // an alpha times a colour byte

std::string shapeText(const host::ImageShape& shape) {
    return std::to_string(shape.cols) + " x " + std::to_string(shape.rows);
}

// side * size / longest, rounded half up, at least 1.
int32_t fittedSide(int32_t side, int32_t size, int32_t longest) {
    // Twice the product plus longest, over twice longest, rounds without fractions: side 335, size
    // 100 and longest 1000 give 68000 / 2000 = 34, from 33.5. A very thin side would round to 0,
    // hence the minimum of 1.
    const int64_t scaled = (int64_t(side) * size * 2 + longest) / (int64_t(longest) * 2);
    return int32_t(std::max<int64_t>(scaled, 1));
}

}  // namespace

host::ImageShape fittedShape(const host::ImageShape& image, int32_t size) {
    const int32_t longest = std::max(image.cols, image.rows);
    // An image that already fits keeps its shape; it is never enlarged.
    if (longest <= size) return image;
    host::ImageShape fitted = image;
    fitted.cols = fittedSide(image.cols, size, longest);
    fitted.rows = fittedSide(image.rows, size, longest);
    return fitted;
}

AreaFilter::AreaFilter(const host::ImageShape& output, std::unique_ptr<host::RowSink> out)
    : output_(output), out_(std::move(out)) {}

// Places input pixel i of n on a line of m output pixels. In units where an input pixel is m wide
// and an output pixel n, the borders are whole numbers. With n = 5 and m = 2, pixel 2 runs from 4
// to 6: weight 1 falls in output pixel 0 and the remaining 1 in output pixel 1. As m is at most n,
// a pixel touches no more than two.
AreaFilter::Span AreaFilter::spanOf(int32_t i, int32_t n, int32_t m) {
    const int64_t start = int64_t(i) * m;
    const int64_t first = start / n;
    return Span{int32_t(first), std::min(start + m, (first + 1) * n) - start};
}

void AreaFilter::begin(const host::ImageShape& input) {
    if (input.planes != 4 || output_.planes != 4)
        throw host::HostError("the area filter takes RGBA images, not " + std::to_string(input.planes) + " planes");
    if (output_.cols < 1 || output_.rows < 1 || input.cols < output_.cols || input.rows < output_.rows)
        throw host::HostError("the area filter shrinks an image, and cannot make " + shapeText(input) + " pixels into " +
                              shapeText(output_));
    // Every sum of an output pixel is at most its area in the filter's units
    // times an alpha and a colour byte.
    if (uint64_t(input.cols) * uint64_t(input.rows) > UINT64_MAX / MaxProduct)
        throw host::HostError("an image of " + shapeText(input) + " pixels is too large for the area filter");
    input_ = input;
    columns_.resize(size_t(input.cols));
    for (int32_t i = 0; i < input.cols; ++i) columns_[size_t(i)] = spanOf(i, input.cols, output_.cols);
    const size_t sums = size_t(output_.cols) * 4;
    rowSums_.assign(sums, 0);
    // sums_[0] gathers the output row in progress and sums_[1] the one after it.
    sums_[0].assign(sums, 0);
    sums_[1].assign(sums, 0);
    outRow_.resize(output_.rowBytes());
    inputRow_ = outputRow_ = 0;
    out_->begin(output_);
}

void AreaFilter::putRows(const uint8_t* rows, int32_t count) {
    if (count > input_.rows - inputRow_)
        throw host::HostError("the area filter was given more than the image's " + std::to_string(input_.rows) + " rows");
    for (int32_t r = 0; r < count; ++r) putRow(rows + size_t(r) * input_.rowBytes());
}

void AreaFilter::putRow(const uint8_t* row) {
    std::fill(rowSums_.begin(), rowSums_.end(), 0);
    const int64_t outputCols = output_.cols;
    for (int32_t i = 0; i < input_.cols; ++i) {
        const uint8_t* pixel = row + size_t(i) * 4;
        const uint64_t alpha = pixel[3];
        // Colours are weighted by alpha, so a transparent pixel adds nothing to the colour of its
        // neighbours.
        const uint64_t weighted[4] = {alpha * pixel[0], alpha * pixel[1], alpha * pixel[2], alpha};
        const Span span = columns_[size_t(i)];
        uint64_t* first = &rowSums_[size_t(span.first) * 4];
        for (int c = 0; c < 4; ++c) first[c] += uint64_t(span.weight) * weighted[c];
        // The pixel lies wholly in one output column. This is always so for the last input pixel,
        // and without the skip the next line would write past the end of rowSums_.
        if (span.weight == outputCols) continue;
        for (int c = 0; c < 4; ++c) first[4 + c] += uint64_t(outputCols - span.weight) * weighted[c];
    }
    const Span span = spanOf(inputRow_, input_.rows, output_.rows);  // span.first is outputRow_
    const uint64_t rest = uint64_t(output_.rows - span.weight);
    for (size_t k = 0; k < rowSums_.size(); ++k) {
        sums_[0][k] += uint64_t(span.weight) * rowSums_[k];
        sums_[1][k] += rest * rowSums_[k];
    }
    // With 5 rows going into 2, rows are emitted after input row 3 (6 >= 5) and row 5 (10 >= 10).
    // One input row completes at most one output row, because the image never grows.
    ++inputRow_;
    // The output row is complete once an input row reaches its bottom edge.
    if (int64_t(inputRow_) * output_.rows >= int64_t(outputRow_ + 1) * input_.rows) emitRow();
}

void AreaFilter::emitRow() {
    const uint64_t area = uint64_t(input_.cols) * uint64_t(input_.rows);  // of each output pixel
    for (size_t o = 0; o < size_t(output_.cols); ++o) {
        const uint64_t* sum = &sums_[0][o * 4];
        const uint64_t alpha = sum[3];
        // Dividing by the alpha sum undoes the weighting. An opaque pixel of red 200 averaged with
        // a fully transparent one keeps red 200, and its alpha becomes (255 + 1) / 2 = 128. With
        // no alpha at all the colour is set to 0 to avoid dividing by zero.
        for (int c = 0; c < 3; ++c) outRow_[o * 4 + size_t(c)] = uint8_t(alpha == 0 ? 0 : (sum[c] + alpha / 2) / alpha);
        outRow_[o * 4 + 3] = uint8_t((alpha + area / 2) / area);
    }
    out_->putRows(outRow_.data(), 1);
    // What the last input row spilled over becomes the start of the next output row.
    sums_[0].swap(sums_[1]);
    std::fill(sums_[1].begin(), sums_[1].end(), 0);
    ++outputRow_;
}

void AreaFilter::finish() {
    // Too few rows would leave the output short, so the sink is finished only after a complete
    // image.
    if (inputRow_ != input_.rows)
        throw host::HostError("the area filter was given " + std::to_string(inputRow_) + " of the image's " +
                              std::to_string(input_.rows) + " rows");
    out_->finish();
}

}  // namespace images
