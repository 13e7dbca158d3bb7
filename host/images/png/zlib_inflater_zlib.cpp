/*
 * Implements ZlibInflater with zlib: one z_stream lives as long as the object, and each inflate
 * call advances it once through runOnce.
 */
#include <zlib.h>

#include <new>

#include "zlib_inflater.h"

namespace images {

struct ZlibInflater::State {
    z_stream stream{};
};

ZlibInflater::ZlibInflater() : state_(std::make_unique<State>()) {
    // A throw here skips the destructor, so inflateEnd is not called for a stream that was never
    // set up.
    if (inflateInit(&state_->stream) != Z_OK) throw std::bad_alloc();
}

ZlibInflater::~ZlibInflater() { inflateEnd(&state_->stream); }

bool ZlibInflater::inflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, Step& step) {
    const int result =
        runOnce(state_->stream, in, inSize, out, outSize, step, [](z_stream& s) { return ::inflate(&s, Z_NO_FLUSH); });
    // zlib reports this only once the Adler-32 has matched.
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
