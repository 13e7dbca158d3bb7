// The chunk structure of a PNG file, walked over its bytes as they arrive in
// pieces of any size: the signature, each chunk's length, type and CRC, the
// order of the image data chunks and the end chunk. It hands out the bytes of
// the image data (IDAT) chunks and keeps nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace images {

// Reasons that the readers share.
extern const char* const TruncatedReason;
extern const char* const DamagedDataReason;

class ChunkWalker {
public:
    struct Span {
        const uint8_t* data = nullptr;
        size_t size = 0;
    };

    // Walks from p towards end and returns the next image data found, moving p
    // past it; an empty span when the bytes ran out first. Throws
    // host::HostError with what is wrong, as the end of a sentence that names
    // the file.
    Span next(const uint8_t*& p, const uint8_t* end);

    // The end chunk has been read, CRC and all; later bytes are not looked at.
    bool ended() const { return state_ == State::Ended; }

private:
    enum class State { Signature, Header, Data, Crc, Ended };

    void startChunk();
    void endChunk();

    State state_ = State::Signature;
    uint8_t field_[8] = {};  // the signature, a chunk header or a CRC being gathered
    size_t fieldHave_ = 0;
    char type_[4] = {};
    uint32_t left_ = 0;  // data bytes of the current chunk still to come
    uint32_t crc_ = 0;   // of its type and the data so far
    bool sawImageData_ = false, afterImageData_ = false;
};

}  // namespace images
