#include <isa-l.h>

#include <algorithm>
#include <cstdint>

#include "zlib_inflater.h"

namespace images {

struct ZlibInflater::State {
    inflate_state stream;
};

ZlibInflater::ZlibInflater() : state_(std::make_unique<State>()) {
    isal_inflate_init(&state_->stream);
    state_->stream.crc_flag = ISAL_ZLIB;  // parse the zlib header, check the Adler-32
}

ZlibInflater::~ZlibInflater() = default;

bool ZlibInflater::inflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, Step& step) {
    step = Step{};
    inflate_state& s = state_->stream;
    // ISA-L counts in uint32_t.
    constexpr size_t Piece = size_t(1) << 30;
    s.next_in = const_cast<uint8_t*>(in);
    s.avail_in = uint32_t(std::min(inSize, Piece));
    s.next_out = out;
    s.avail_out = uint32_t(std::min(outSize, Piece));
    uint32_t inGiven = s.avail_in, outGiven = s.avail_out;
    int result = isal_inflate(&s);
    step.consumed = inGiven - s.avail_in;
    step.produced = outGiven - s.avail_out;
    if (result != ISAL_DECOMP_OK && result != ISAL_END_INPUT && result != ISAL_OUT_OVERFLOW) return false;
    if (s.block_state == ISAL_BLOCK_FINISH) step.ended = true;
    return true;
}

const char* ZlibInflater::codecName() { return "ISA-L"; }

}  // namespace images
