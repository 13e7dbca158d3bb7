#include "byte_helpers.h"

#include <stddef.h>

void fillBytes(void* destination, int32_t count, uint8_t value) {
    if (count <= 0) return;
    uint8_t* at = static_cast<uint8_t*>(destination);
    uint8_t* const end = at + count;
    // Bytes up to a four-byte boundary, then whole words, then the rest.
    while (at < end && (reinterpret_cast<uintptr_t>(at) & 3) != 0) *at++ = value;
    const uint32_t word = value * 0x01010101u;
    while (end - at >= 4) {
        *reinterpret_cast<uint32_t*>(at) = word;
        at += 4;
    }
    while (at < end) *at++ = value;
}
