// Builds the bytes a resource should hold, field by field, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
public:
    ByteWriter& u8(uint8_t v) { bytes_.push_back(v); return *this; }
    ByteWriter& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    ByteWriter& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    ByteWriter& i16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
    // Characters as they are, without a terminator.
    ByteWriter& chars(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    // A four-character code as a 32-bit number whose high byte is the first character.
    ByteWriter& code(const char* c) {
        return u32(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint8_t(c[3]));
    }
    ByteWriter& utf16z(const std::u16string& s) {
        for (char16_t c : s) u16(c);
        return u16(0);
    }
    ByteWriter& zeros(size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    ByteWriter& alignTo4() { return zeros((4 - bytes_.size() % 4) % 4); }
    ByteWriter& append(const std::vector<uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};
