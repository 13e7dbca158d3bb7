/*
 * Ties an image decoder or encoder to the stdio file it works on, so that callers hold one object
 * and need not keep the file alive themselves. Rows pass straight through to the codec, and a
 * written file is complete only after finish.
 */
#include "image_file_rows.h"

#include "stdio_file.h"
#include "system.h"

namespace reelhost {

namespace {

class FileSource : public host::RowSource {
public:
    explicit FileSource(const std::string& path) : file_(path, "rb"), image_(images::openImage(file_.get(), path)) {}
    host::ImageShape shape() const override { return image_.rows->shape(); }
    void getRows(uint8_t* rows, int32_t count) override { image_.rows->getRows(rows, count); }
    const std::string& convertedFrom() const { return image_.convertedFrom; }

private:
    // Must stay declared before image_: members are built in this order and destroyed in reverse,
    // so the decoder never outlives its stream. FileSink depends on the same order.
    StdioFile file_;
    images::OpenedImage image_;
};

class FileSink : public host::RowSink {
public:
    FileSink(const std::string& path, const std::string& shownAs, images::ImageFormat format)
        : file_(path, "wb", shownAs), writer_(images::imageWriter(file_.get(), shownAs, format, processorCount())) {}
    void begin(const host::ImageShape& shape) override { writer_->begin(shape); }
    void putRows(const uint8_t* rows, int32_t count) override { writer_->putRows(rows, count); }
    void finish() override {
        // The writer finishes first because it may still have bytes to put into the stream that
        // close ends.
        writer_->finish();
        file_.close();
    }

private:
    StdioFile file_;
    std::unique_ptr<host::RowSink> writer_;
};

}  // namespace

std::unique_ptr<host::RowSource> readImageFile(const std::string& path, std::string* convertedFrom) {
    auto source = std::make_unique<FileSource>(path);
    // convertedFrom may be null when the caller does not want the note.
    if (convertedFrom) *convertedFrom = source->convertedFrom();
    return source;
}

std::unique_ptr<host::RowSink> writeImageFile(const std::string& path, const std::string& shownAs,
                                              images::ImageFormat format) {
    return std::make_unique<FileSink>(path, shownAs, format);
}

}  // namespace reelhost
