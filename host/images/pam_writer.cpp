/*
 * Writes an RGBA image as PAM: begin puts out the header, putRows appends the rows unchanged, and
 * finish checks that the promised number came. The calls must come in that order, as putRows and
 * finish measure against the shape begin stored. The FILE is flushed at the end but not closed.
 */
#include "pam_writer.h"

#include <cerrno>

#include "host_error.h"

namespace images {

namespace {

class PamWriter : public host::RowSink {
public:
    PamWriter(std::FILE* out, std::string name) : out_(out), name_(std::move(name)) {}

    void begin(const host::ImageShape& shape) override {
        if (shape.planes != 4 || shape.cols < 1 || shape.rows < 1)
            throw host::HostError(name_ + ": a PAM of RGBA needs 4 planes and at least one pixel, not " +
                                  std::to_string(shape.cols) + " x " + std::to_string(shape.rows) + " x " +
                                  std::to_string(shape.planes));
        shape_ = shape;
        if (std::fprintf(out_, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                         int(shape.cols), int(shape.rows)) < 0)
            failed();
    }

    void putRows(const uint8_t* rows, int32_t count) override {
        if (count > shape_.rows - written_)
            throw host::HostError(name_ + ": more rows came than its " + std::to_string(shape_.rows));
        // One item is one row, so a short count means that some row was not written whole;
        // written_ then stays as it was.
        if (std::fwrite(rows, shape_.rowBytes(), size_t(count), out_) != size_t(count)) failed();
        written_ += count;
    }

    void finish() override {
        if (written_ != shape_.rows)
            throw host::HostError(name_ + ": only " + std::to_string(written_) + " of its " +
                                  std::to_string(shape_.rows) + " rows came");
        // Buffered bytes may fail only when they are flushed, so a full disk could otherwise go
        // unnoticed here.
        if (std::fflush(out_) != 0) failed();
    }

private:
    [[noreturn]] void failed() { throw host::HostError(name_ + ": cannot be written: " + host::writeErrorText(out_)); }

    std::FILE* out_;
    std::string name_;
    host::ImageShape shape_;
    int32_t written_ = 0;
};

}  // namespace

std::unique_ptr<host::RowSink> pamWriter(std::FILE* out, const std::string& name) {
    return std::make_unique<PamWriter>(out, name);
}

}  // namespace images
