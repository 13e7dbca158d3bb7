/*
 * Opens a path with C stdio, hands the stream to the image codecs and moves a whole image between
 * the file and one byte vector. Reading takes the shape first, sizes the buffer from it and
 * fetches the rows in one call. Writing goes through begin, putRows in slices and finish, in that
 * order.
 */
#include "image_file_support.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "image_files.h"

namespace imagefiles {

namespace {

struct File {
    File(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {
        if (!f) throw host::HostError(path + ": cannot be opened");
    }
    ~File() {
        if (f) std::fclose(f);
    }
    std::FILE* f;
};

}  // namespace

WholeImage read(const std::string& path) {
    File file(path, "rb");
    images::OpenedImage opened = images::openImage(file.f, path);
    const host::ImageShape shape = opened.rows->shape();
    WholeImage image;
    image.cols = shape.cols;
    image.rows = shape.rows;
    image.pixels.resize(shape.rowBytes() * size_t(shape.rows));
    opened.rows->getRows(image.pixels.data(), shape.rows);
    image.convertedFrom = opened.convertedFrom;
    return image;
}

void write(const std::string& path, int32_t cols, int32_t rows, const std::vector<uint8_t>& pixels,
           int32_t rowsPerCall) {
    // Declared before the sink, so the sink is destroyed first, while the stream is still open.
    File file(path, "wb");
    std::unique_ptr<host::RowSink> sink = images::imageWriter(file.f, path, 4);
    host::ImageShape shape;
    shape.cols = cols;
    shape.rows = rows;
    sink->begin(shape);
    for (int32_t row = 0; row < rows; row += rowsPerCall)
        sink->putRows(pixels.data() + size_t(row) * shape.rowBytes(), std::min(rowsPerCall, rows - row));
    sink->finish();
}

}  // namespace imagefiles
