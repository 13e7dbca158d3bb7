// One zlib stream (RFC 1950) inflated in pieces, its end and its Adler-32
// checked. The build picks the codec behind it: ISA-L where Debian has it
// (x86-64), zlib elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace images {

class ZlibInflater {
public:
    struct Step {
        size_t consumed = 0, produced = 0;
        bool ended = false;  // the stream's end was reached and its Adler-32 matched
    };

    ZlibInflater();  // throws std::bad_alloc
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // Inflates from in into out until one of them is used up or the stream
    // ends. Returns false when the data is damaged (a bad header, block,
    // distance or checksum); the inflater is then of no further use, as it is
    // once a step has ended the stream: neither is called again.
    bool inflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, Step& step);

    // What the build uses, for benchmarks and reports.
    static const char* codecName();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace images
