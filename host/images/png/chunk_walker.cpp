/*
 * Splits PNG bytes into chunks with a state machine that can stop at any byte and go on with the
 * next piece. Fixed-size parts are gathered in field_; chunk data is not stored, only run through
 * the checksum, and IDAT data is handed back as spans. startChunk checks a header and the chunk
 * order, and endChunk compares the CRC and chooses the next state. Spans point into the caller's
 * buffer, so they last no longer than it does.
 */
#include "chunk_walker.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "host_error.h"

namespace images {

const char* const TruncatedReason = "the file ends before its image does: it is truncated";
const char* const DamagedDataReason = "its compressed image data is damaged";

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t MaxLength = 0x7FFFFFFF;

uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Critical chunks have an upper-case first letter.
bool isCritical(const char* type) { return (type[0] & 0x20) == 0; }

}  // namespace

ChunkWalker::Span ChunkWalker::next(const uint8_t*& p, const uint8_t* end) {
    while (p < end && state_ != State::Ended) {
        size_t want = state_ == State::Signature ? 8 : state_ == State::Header ? 8 : state_ == State::Crc ? 4 : 0;
        if (state_ == State::Data) {
            size_t take = std::min<size_t>(left_, size_t(end - p));
            crc_ = uint32_t(crc32(crc_, p, uInt(take)));
            left_ -= uint32_t(take);
            Span span{p, take};
            p += take;
            // The state is brought up to date before the span is returned, so the next call goes
            // straight on with the CRC or with the rest of the chunk.
            if (left_ == 0) state_ = State::Crc;
            if (std::memcmp(type_, "IDAT", 4) == 0 && take > 0) return span;
            continue;
        }
        size_t take = std::min(want - fieldHave_, size_t(end - p));
        std::memcpy(field_ + fieldHave_, p, take);
        fieldHave_ += take;
        p += take;
        // The piece ended inside a field, and fieldHave_ keeps the count for the next call: a
        // header arriving as 3 and then 5 bytes stops here with 3, then takes the 5 still wanted.
        if (fieldHave_ < want) break;
        fieldHave_ = 0;
        if (state_ == State::Signature) {
            if (std::memcmp(field_, Signature, 8) != 0) throw host::HostError("it is not a PNG file");
            state_ = State::Header;
        } else if (state_ == State::Header) {
            startChunk();
        } else {
            endChunk();
        }
    }
    return {};
}

void ChunkWalker::startChunk() {
    left_ = bigEndian(field_);
    std::memcpy(type_, field_ + 4, 4);
    if (left_ > MaxLength || !std::all_of(type_, type_ + 4, isLetter))
        throw host::HostError("a chunk's length or name is not valid: the file is damaged");
    bool imageData = std::memcmp(type_, "IDAT", 4) == 0;
    if (imageData && afterImageData_) throw host::HostError("its image data is split by other chunks: the file is damaged");
    // Set by the first other chunk after an IDAT and never cleared, so IDAT, tEXt, IDAT throws at
    // the second IDAT, while IDAT chunks in a row pass.
    if (sawImageData_ && !imageData) afterImageData_ = true;
    sawImageData_ = sawImageData_ || imageData;
    if (std::memcmp(type_, "IEND", 4) == 0) {
        if (!sawImageData_) throw host::HostError(TruncatedReason);
        if (left_ != 0) throw host::HostError("its end chunk is not empty: the file is damaged");
    } else if (afterImageData_ && isCritical(type_)) {
        throw host::HostError("a chunk that must come before the image data follows it: the file is damaged");
    }
    // The CRC covers the type and the data but not the length, so it starts here with the type. A
    // chunk without data goes straight to its CRC.
    crc_ = uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const uint8_t*>(type_), 4));
    state_ = left_ ? State::Data : State::Crc;
}

void ChunkWalker::endChunk() {
    // A damaged ancillary chunk is dropped, as libspng drops it; the image's
    // own chunks must be whole.
    if (bigEndian(field_) != crc_ && isCritical(type_))
        throw host::HostError("a checksum does not match its data: the file is damaged");
    state_ = std::memcmp(type_, "IEND", 4) == 0 ? State::Ended : State::Header;
}

}  // namespace images
