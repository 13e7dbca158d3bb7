// Stand-in until the streaming codecs arrive: whole PNG images behind the row interfaces.
#include "image_files.h"

#include <cstring>

#include "png_image.h"

namespace reelhost {

namespace {

// Holds the decoded image in full and hands it out from the top down.
class WholeSource : public host::RowSource {
public:
    explicit WholeSource(RgbaImage image) : image_(std::move(image)) {}
    host::ImageShape shape() const override { return {image_.width, image_.height, 4}; }
    // at_ counts bytes, so each call continues where the previous one stopped. The caller must not
    // ask for more rows than are left.
    void getRows(uint8_t* rows, int32_t count) override {
        size_t bytes = size_t(count) * shape().rowBytes();
        std::memcpy(rows, image_.pixels.data() + at_, bytes);
        at_ += bytes;
    }

private:
    RgbaImage image_;
    size_t at_ = 0;
};

// Collects the rows in memory, since writePng takes all pixels at once. The file is written in
// finish, so a sink dropped before that writes nothing.
class WholeSink : public host::RowSink {
public:
    explicit WholeSink(std::string path) : path_(std::move(path)) {}
    void begin(const host::ImageShape& shape) override { shape_ = shape; }
    void putRows(const uint8_t* rows, int32_t count) override {
        pixels_.insert(pixels_.end(), rows, rows + size_t(count) * shape_.rowBytes());
    }
    void finish() override {
        try {
            writePng(path_, shape_.cols, shape_.rows, pixels_);
        } catch (const PngError& e) {
            // Translated so that callers need to know only the error type that image_files.h
            // promises.
            throw images::ImageError(e.what());
        }
    }

private:
    std::string path_;
    host::ImageShape shape_;
    std::vector<uint8_t> pixels_;
};

}  // namespace

images::OpenedImage openImageFile(const std::string& path) {
    try {
        RgbaImage image = readPng(path);
        // Copied before the move below: braced values are evaluated left to right, so image would
        // already be moved from when the second is read.
        std::string from = image.convertedFrom;
        return {std::make_unique<WholeSource>(std::move(image)), from};
    } catch (const PngError& e) {
        throw images::ImageError(e.what());
    }
}

std::unique_ptr<host::RowSink> createImageFile(const std::string& path, const std::string& format) {
    if (format != "png") throw images::ImageError(path + ": only PNG for now");
    return std::make_unique<WholeSink>(path);
}

}  // namespace reelhost
