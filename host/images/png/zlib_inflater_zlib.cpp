#include <zlib.h>

#include <algorithm>
#include <new>

#include "zlib_inflater.h"

namespace images {

struct ZlibInflater::State {
    z_stream stream{};
};

ZlibInflater::ZlibInflater() : state_(std::make_unique<State>()) {
    if (inflateInit(&state_->stream) != Z_OK) throw std::bad_alloc();
}

ZlibInflater::~ZlibInflater() { inflateEnd(&state_->stream); }

bool ZlibInflater::inflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, Step& step) {
    step = Step{};
    z_stream& s = state_->stream;
    // zlib counts in uInt: take at most 1 GiB of either side a call.
    constexpr size_t Piece = size_t(1) << 30;
    s.next_in = const_cast<uint8_t*>(in);
    s.avail_in = uInt(std::min(inSize, Piece));
    s.next_out = out;
    s.avail_out = uInt(std::min(outSize, Piece));
    uInt inGiven = s.avail_in, outGiven = s.avail_out;
    int result = ::inflate(&s, Z_NO_FLUSH);
    step.consumed = inGiven - s.avail_in;
    step.produced = outGiven - s.avail_out;
    if (result == Z_STREAM_END) {
        step.ended = true;
        return true;
    }
    // Z_BUF_ERROR: no progress was possible, which the caller sees as
    // nothing consumed or produced.
    return result == Z_OK || result == Z_BUF_ERROR;
}

const char* ZlibInflater::codecName() { return "zlib"; }

}  // namespace images
