/*
 * Copies rows between a contiguous array and the host's row interfaces. The array's shape is fixed
 * beforehand, and done_ counts the rows passed so far, so each call carries on where the last one
 * ended.
 */
#include "array_rows.h"

#include <cstring>
#include <string>

#include "host_error.h"

namespace reelpy {

namespace {

std::string sizeText(const host::ImageShape& shape) {
    return std::to_string(shape.cols) + " x " + std::to_string(shape.rows);
}

// Rows done to done + count must lie inside shape's.
void requireRows(const host::ImageShape& shape, int32_t done, int32_t count) {
    // With 10 rows and 8 done, a count of 2 passes; 3 throws, naming rows 8 to 10.
    if (count < 0 || count > shape.rows - done)
        throw host::HostError("rows " + std::to_string(done) + " to " + std::to_string(int64_t(done) + count - 1) +
                              " lie outside the " + sizeText(shape) + " image");
}

}  // namespace

void ArrayRowSink::begin(const host::ImageShape& shape) {
    // The copies below use the array's own shape_, so an image of another shape must stop here.
    if (shape.cols != shape_.cols || shape.rows != shape_.rows || shape.planes != shape_.planes)
        throw host::HostError("an image of " + sizeText(shape) + " pixels came where the array holds " +
                              sizeText(shape_));
}

void ArrayRowSink::putRows(const uint8_t* rows, int32_t count) {
    requireRows(shape_, done_, count);
    std::memcpy(rows_ + size_t(done_) * shape_.rowBytes(), rows, size_t(count) * shape_.rowBytes());
    done_ += count;
}

void ArrayRowSink::finish() {
    // putRows already refuses a surplus, so a mismatch here means too few rows.
    if (done_ != shape_.rows)
        throw host::HostError(std::to_string(done_) + " rows came of the " + sizeText(shape_) + " image");
}

void ArrayRowSource::getRows(uint8_t* rows, int32_t count) {
    requireRows(shape_, done_, count);
    std::memcpy(rows, rows_ + size_t(done_) * shape_.rowBytes(), size_t(count) * shape_.rowBytes());
    done_ += count;
}

}  // namespace reelpy
