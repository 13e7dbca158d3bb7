#include <isa-l.h>

#include <cstdint>

#include "zlib_inflater.h"

namespace images {

struct ZlibInflater::State {
    inflate_state stream;
    bool headerSeen = false;
};

namespace {

// ISA-L reads any window size from the header; zlib, libspng and the Windows
// program refuse one above 32 KiB (CINFO above 7), and so must this reader,
// so that one file gets one verdict.
bool windowAllowed(uint8_t cmf) { return (cmf >> 4) <= 7; }

}  // namespace

ZlibInflater::ZlibInflater() : state_(std::make_unique<State>()) {
    isal_inflate_init(&state_->stream);
    state_->stream.crc_flag = ISAL_ZLIB;  // parse the zlib header, check the Adler-32
}

ZlibInflater::~ZlibInflater() = default;

bool ZlibInflater::inflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, Step& step) {
    if (!state_->headerSeen && inSize > 0) {
        if (!windowAllowed(in[0])) return false;
        state_->headerSeen = true;
    }
    const int result =
        runOnce(state_->stream, in, inSize, out, outSize, step, [](inflate_state& s) { return isal_inflate(&s); });
    if (result != ISAL_DECOMP_OK && result != ISAL_END_INPUT && result != ISAL_OUT_OVERFLOW) return false;
    if (state_->stream.block_state == ISAL_BLOCK_FINISH) step.ended = true;
    return true;
}

const char* ZlibInflater::codecName() { return "ISA-L"; }

}  // namespace images
