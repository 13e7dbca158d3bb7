// The fields of the layout record (documentInfo) as text, one "name = value"
// line each: the sidecar stores them this way and `reelhost info` prints them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "reelpack/host_interface.h"

namespace reelhost {

struct LayoutField {
    enum Kind { Signed, Hex, Bytes };
    const char* name;
    size_t offset;
    size_t size;
    Kind kind;
};

extern const std::array<LayoutField, 11> LayoutFields;

// "0x" and exactly 2 x bytes hex digits; parseHex takes 1 to 2 x bytes digits
// and throws std::invalid_argument.
std::string formatHex(uint32_t value, size_t bytes);
uint32_t parseHex(const std::string& text, size_t bytes);

// Signed fields in decimal, Hex fields as 0x and every digit, Bytes as hex pairs.
std::string formatField(const StripLayout& record, const LayoutField& field);

// Stores text into the field; throws std::invalid_argument with the reason.
void parseField(const std::string& text, const LayoutField& field, StripLayout& record);

void writeLayoutLines(std::ostream& out, const StripLayout& record, const std::string& indent = "");

// The record of a file's 36-byte trailer, whose numbers are big-endian; the
// tail bytes are copied as they are.
StripLayout recordOfTrailer(const uint8_t* trailer);

}  // namespace reelhost
