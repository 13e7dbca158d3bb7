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

    // One call of a codec whose stream names its fields as zlib's does
    // (next_in, avail_in, next_out, avail_out, counted in 32 bits): at most
    // 1 GiB of either side, and what moved counted into step. Returns run's code.
    template <class Stream, class Run>
    static int runOnce(Stream& s, const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, Step& step, Run run) {
        constexpr size_t Piece = size_t(1) << 30;
        s.next_in = const_cast<uint8_t*>(in);
        s.avail_in = uint32_t(inSize < Piece ? inSize : Piece);
        s.next_out = out;
        s.avail_out = uint32_t(outSize < Piece ? outSize : Piece);
        const uint32_t inGiven = s.avail_in, outGiven = s.avail_out;
        const int result = run(s);
        step = Step{};
        step.consumed = inGiven - s.avail_in;
        step.produced = outGiven - s.avail_out;
        return result;
    }

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace images
