// One group of filtered rows deflated as a piece of a zlib stream: raw
// deflate that ends at a byte boundary with the stream still open (a sync
// flush), or that closes the stream for the last group, so that groups made
// on different threads join in order. The build picks the codec behind it:
// ISA-L where Debian has it (x86-64), zlib elsewhere; bench/png_codecs shows
// why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace images {

class GroupDeflater {
public:
    GroupDeflater();  // throws std::bad_alloc
    ~GroupDeflater();
    GroupDeflater(const GroupDeflater&) = delete;
    GroupDeflater& operator=(const GroupDeflater&) = delete;

    // The most a group of size bytes can take, however badly it compresses.
    size_t bound(size_t size) const;

    // Deflates size bytes into out, which holds bound(size); written is what
    // it took. Null, or the reason it failed.
    const char* deflate(const uint8_t* in, size_t size, bool last, uint8_t* out, size_t room, size_t& written);

    // What the build uses, with its level, for benchmarks and reports.
    static const char* codecName();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace images
