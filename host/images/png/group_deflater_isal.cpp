#include <isa-l.h>

#include <memory>

#include "group_deflater.h"

namespace images {

namespace {

// ISA-L's level 2 on Up-filtered rows: about ten times as fast as zlib's
// level 4 and, on grids of frames, still no larger than the PNG that ffmpeg
// writes of them (bench/png_codecs).
constexpr uint32_t Level = 2;
constexpr uint32_t LevelBytes = ISAL_DEF_LVL2_DEFAULT;

}  // namespace

struct GroupDeflater::State {
    isal_zstream stream;
    std::unique_ptr<uint8_t[]> levelBuffer{new uint8_t[LevelBytes]};
};

// Left uninitialised: isal_deflate_init sets what a stream reads, and
// clearing some 400 KiB dominated the writing of small images.
GroupDeflater::GroupDeflater() : state_(new State) {}

GroupDeflater::~GroupDeflater() = default;

size_t GroupDeflater::bound(size_t size) const {
    // Stored blocks, ISA-L's fallback for data that does not compress, cost
    // 5 bytes in 65535; the rest is room for the block headers and the flush.
    return size + size / 8 + 1024;
}

const char* GroupDeflater::deflate(const uint8_t* in, size_t size, bool last, uint8_t* out, size_t room,
                                   size_t& written) {
    isal_zstream& s = state_->stream;
    isal_deflate_init(&s);
    s.level = Level;
    s.level_buf = state_->levelBuffer.get();
    s.level_buf_size = LevelBytes;
    s.end_of_stream = last;
    s.flush = last ? NO_FLUSH : SYNC_FLUSH;
    s.next_in = const_cast<uint8_t*>(in);
    s.avail_in = uint32_t(size);
    s.next_out = out;
    s.avail_out = uint32_t(room);
    int result = isal_deflate(&s);
    if (result != COMP_OK) return "ISA-L refused the rows";
    if (s.avail_in > 0 || (last && s.internal_state.state != ZSTATE_END))
        return "the compressed rows overflow their buffer";
    written = room - s.avail_out;
    return nullptr;
}

const char* GroupDeflater::codecName() { return "ISA-L level 2"; }

}  // namespace images
