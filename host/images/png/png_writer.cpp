/*
 * Turns rows of RGBA into a PNG file in one pass. begin writes the signature and IHDR, putRows
 * hands rows on to the IdatEncoder, and finish ends the encoder before writing IEND. The chunks
 * written here and the encoder use the same out_, so the order of the calls is the order of the
 * file. idat_ exists only between begin and finish, and calls that need it throw outside that
 * span.
 */
#include "png_writer.h"

#include "document.h"
#include "idat_encoder.h"
#include "image_codec.h"
#include "png_output.h"
#include "png_reader.h"

namespace images {

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t BitDepth = 8, Rgba = 6;

class PngWriter : public host::RowSink {
public:
    PngWriter(std::FILE* out, const std::string& name, int threads) : out_(out, name), threads_(threads) {}

    void begin(const host::ImageShape& shape) override {
        // finish resets idat_, so finished_ is what stops a second image after the first has
        // ended.
        if (idat_ || finished_) throw host::HostError(out_.name() + ": the image was begun twice");
        host::checkImageSides(out_.name(), shape.cols, shape.rows);
        if (shape.planes != 4 || shape.cols < 1 || shape.rows < 1)
            throw host::HostError(out_.name() + ": a " + std::to_string(shape.cols) + " x " + std::to_string(shape.rows) +
                                  " image of " + std::to_string(shape.planes) +
                                  " bytes a pixel cannot be written; the host writes 4 bytes a pixel");
        shape_ = shape;
        idat_ = std::make_unique<IdatEncoder>(out_, shape, threads_);
        out_.write(Signature, sizeof Signature);
        uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, BitDepth, Rgba, 0, 0, 0};  // deflate, adaptive filters, no interlace
        storeBigEndian(uint32_t(shape.cols), header);
        storeBigEndian(uint32_t(shape.rows), header + 4);
        out_.chunk("IHDR", header, sizeof header);
    }

    void putRows(const uint8_t* rows, int32_t count) override {
        if (!idat_) throw host::HostError(out_.name() + ": rows came before the image was begun or after it was finished");
        // Subtracting cannot overflow, since rowsTaken_ stays within 0 to shape_.rows. With 10
        // rows and 8 taken, a count of 3 exceeds the 2 left and throws, while 0 passes.
        if (count < 0 || count > shape_.rows - rowsTaken_)
            throw host::HostError(out_.name() + ": more rows came than the image's " + std::to_string(shape_.rows));
        idat_->putRows(rows, count);
        rowsTaken_ += count;
    }

    void finish() override {
        if (!idat_) throw host::HostError(out_.name() + ": the image was finished before it was begun or twice");
        if (rowsTaken_ != shape_.rows)
            throw host::HostError(out_.name() + ": the image ended after " + std::to_string(rowsTaken_) + " of its " +
                                  std::to_string(shape_.rows) + " rows");
        // IEND must be the last chunk of a PNG, so the encoder has to end first.
        idat_->finish();
        idat_.reset();
        finished_ = true;
        out_.chunk("IEND", nullptr, 0);
        out_.flush();
    }

private:
    PngOutput out_;
    int threads_;
    host::ImageShape shape_;
    int32_t rowsTaken_ = 0;
    // Declared after out_, so it is destroyed before the output it was given.
    std::unique_ptr<IdatEncoder> idat_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<host::RowSink> pngWriter(std::FILE* out, const std::string& name, int threads) {
    if (threads < 0) throw host::HostError(name + ": " + std::to_string(threads) + " threads cannot compress it");
    return std::make_unique<PngWriter>(out, name, threads);
}

}  // namespace images
