/*
 * Frames PNG chunks on a stdio stream: a big-endian length, the type and data, then their CRC-32.
 * The overload given type and data apart joins them and computes the CRC; the other writes the CRC
 * it is handed, unchecked. As stdio may buffer, a failed write can surface as late as flush.
 */
#include "png_output.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "host_error.h"
#include "image_codec.h"

namespace images {

uint32_t chunkCrc(const uint8_t* typeAndData, size_t size) {
    uLong crc = crc32(0, nullptr, 0);
    // zlib counts in uInt; a chunk's data may not fit one on every platform.
    for (size_t done = 0; done < size;) {
        uInt part = uInt(std::min<size_t>(size - done, 1u << 30));
        crc = crc32(crc, typeAndData + done, part);
        done += part;
    }
    return uint32_t(crc);
}

void storeBigEndian(uint32_t value, uint8_t* out) {
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

void PngOutput::write(const void* data, size_t size) {
    // Cleared so that an error left by an earlier call is not taken for this one's.
    errno = 0;
    if (size && std::fwrite(data, 1, size, out_) != size) fail();
}

void PngOutput::chunk(const uint8_t* typeAndData, size_t size, uint32_t crc) {
    uint8_t word[4];
    // The length field leaves out the type: 14 bytes in typeAndData give 10. A size below 4 would
    // wrap around.
    storeBigEndian(uint32_t(size - 4), word);
    write(word, 4);
    write(typeAndData, size);
    storeBigEndian(crc, word);
    write(word, 4);
}

void PngOutput::chunk(const char* type, const uint8_t* data, size_t size) {
    std::vector<uint8_t> typeAndData(type, type + 4);
    typeAndData.insert(typeAndData.end(), data, data + size);
    chunk(typeAndData.data(), typeAndData.size(), chunkCrc(typeAndData.data(), typeAndData.size()));
}

void PngOutput::flush() {
    errno = 0;
    // The stream's error flag is sticky, so this also catches a write that failed before the
    // flush.
    if (std::fflush(out_) != 0 || std::ferror(out_)) fail();
}

void PngOutput::fail() const {
    // In the words of every other output, so that a closed pipe reads alike.
    throw host::HostError(name_ + ": cannot be written: " + host::writeErrorText(out_));
}

}  // namespace images
