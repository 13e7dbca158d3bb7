#include <zlib.h>

#include <new>

#include "group_deflater.h"

namespace images {

namespace {

// Up-filtered rows at zlib's level 4: on grids of frames this is smaller than
// unfiltered deflate at zlib's default level, and it inflates about twice as
// fast as Paeth-filtered rows deflated run-length, the cheapest to encode.
constexpr int Level = 4;
constexpr int MemLevel = 8;
// What a sync flush adds after the deflated data, with room to spare.
constexpr size_t FlushBytes = 16;

}  // namespace

struct GroupDeflater::State {
    z_stream stream{};
};

GroupDeflater::GroupDeflater() : state_(std::make_unique<State>()) {
    if (deflateInit2(&state_->stream, Level, Z_DEFLATED, -MAX_WBITS, MemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

GroupDeflater::~GroupDeflater() { deflateEnd(&state_->stream); }

size_t GroupDeflater::bound(size_t size) const { return deflateBound(&state_->stream, uLong(size)) + FlushBytes; }

const char* GroupDeflater::deflate(const uint8_t* in, size_t size, bool last, uint8_t* out, size_t room,
                                   size_t& written) {
    z_stream& stream = state_->stream;
    deflateReset(&stream);
    stream.next_in = const_cast<uint8_t*>(in);
    stream.avail_in = uInt(size);
    stream.next_out = out;
    stream.avail_out = uInt(room);
    int result = ::deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    bool complete = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_out > 0;
    if (!complete || stream.avail_in > 0) return stream.msg ? stream.msg : "the compressed rows overflow their buffer";
    written = room - stream.avail_out;
    return nullptr;
}

const char* GroupDeflater::codecName() { return "zlib level 4"; }

}  // namespace images
