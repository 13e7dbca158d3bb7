#include "png_input.h"

#include <spng.h>

#include <algorithm>
#include <cerrno>

#include "host_error.h"
#include "image_codec.h"

namespace images {

namespace {

// Large enough that a read costs little beside inflating what it brings.
// The buffer starts small and doubles up to it: of a small image there is
// often only the end chunk left to read, and clearing the whole buffer for
// it would cost more than decoding the image.
constexpr size_t FirstReadBytes = size_t(4) << 10, ReadBytes = size_t(256) << 10;

}  // namespace

int PngInput::readForSpng(spng_ctx*, void* user, void* dest, size_t length) {
    PngInput& input = *static_cast<PngInput*>(user);
    size_t got = std::fread(dest, 1, length, input.in_);
    try {
        const uint8_t* p = static_cast<const uint8_t*>(dest);
        const uint8_t* end = p + got;
        while (p < end) input.takeImageData(input.walker_.next(p, end));
    } catch (const host::HostError& fault) {  // the walker's reason, without the file's name
        input.fault_ = fault.what();
        return SPNG_IO_ERROR;
    } catch (const std::bad_alloc&) {
        input.fault_ = "there is not enough memory to decode it";
        return SPNG_IO_ERROR;
    }
    if (got == length) return 0;
    return std::ferror(input.in_) ? SPNG_IO_ERROR : SPNG_IO_EOF;
}

void PngInput::takeImageData(ChunkWalker::Span span) {
    if (span.size == 0) return;
    if (!checker_) {
        readData_.insert(readData_.end(), span.data, span.data + span.size);
        return;
    }
    // Then on without input, for what a codec keeps back (the checksum).
    uint8_t scratch[4096];
    for (bool more = true; more && !checkerEnded_;) {
        ZlibInflater::Step step;
        if (!checker_->inflate(span.data, span.size, scratch, sizeof scratch, step)) throw host::HostError(DamagedDataReason);
        span.data += step.consumed;
        span.size -= step.consumed;
        checkerEnded_ = step.ended;
        more = step.consumed > 0 || step.produced > 0;
        if (!more && span.size > 0) throw host::HostError(DamagedDataReason);
    }
}

void PngInput::checkImageData() {
    checker_ = std::make_unique<ZlibInflater>();
    std::vector<uint8_t> read = std::move(readData_);
    takeImageData({read.data(), read.size()});
}

ChunkWalker::Span PngInput::nextImageData() {
    for (;;) {
        ChunkWalker::Span span;
        try {
            span = walker_.next(next_, end_);
        } catch (const host::HostError& fault) {  // the walker's reason, without the file's name
            fail(fault.what());
        }
        if (span.size > 0 || walker_.ended()) return span;
        // Every span handed out has been used up by now.
        if (buffer_.size() < ReadBytes) buffer_.resize(std::clamp(buffer_.size() * 2, FirstReadBytes, ReadBytes));
        size_t got = std::fread(buffer_.data(), 1, buffer_.size(), in_);
        if (got == 0) fail(std::ferror(in_) ? "cannot be read: " + host::runtimeErrorText(errno) : TruncatedReason);
        next_ = buffer_.data();
        end_ = next_ + got;
    }
}

void PngInput::fail(const std::string& reason) const { throw host::HostError(name_ + ": " + reason); }

}  // namespace images
