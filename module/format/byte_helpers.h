// Byte runs and big-endian numbers over plain memory.
#pragma once

#include <stdint.h>

// Sets count bytes to value; a count of 0 or below sets nothing. The module's
// one byte-filling routine: the DLL has no C runtime, so no memset.
void fillBytes(void* destination, int32_t count, uint8_t value);

// bytes[0] is the most significant byte.
inline uint32_t loadBE(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}
inline void storeBE(uint8_t* bytes, int count, uint32_t value) {
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}
