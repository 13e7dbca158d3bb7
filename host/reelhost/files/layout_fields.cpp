/*
 * Converts the layout record between its bytes in memory, its text form and a file's trailer. One
 * table gives each field's name, offset, size and kind, and the formatting, parsing and trailer
 * code all work from it. Numbers pass through a uint32_t on the way, while byte fields are handled
 * one byte at a time.
 */
#include "layout_fields.h"

#include <charconv>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace reelhost {

// The member's name is also its text in the output, so renaming a member of StripLayout changes
// the lines written.
#define FIELD(name, kind) LayoutField{#name, offsetof(StripLayout, name), sizeof(StripLayout::name), LayoutField::kind}

const std::array<LayoutField, 11> LayoutFields = {
    FIELD(magic, Hex),       FIELD(frameCount, Signed), FIELD(formatWord, Hex),  FIELD(frameWidth, Signed),
    FIELD(frameHeight, Signed), FIELD(leadingRows, Signed), FIELD(opaqueShort, Hex), FIELD(columnGap, Signed),
    FIELD(gridRows, Signed), FIELD(gridColumns, Signed),  FIELD(tailBytes, Bytes),
};

#undef FIELD

namespace {

// The record's bytes, as the host keeps them.
const uint8_t* bytesOf(const StripLayout& record) { return reinterpret_cast<const uint8_t*>(&record); }
uint8_t* bytesOf(StripLayout& record) { return reinterpret_cast<uint8_t*>(&record); }

// Numeric fields are 2 or 4 bytes in the host's (little-endian) order.
uint32_t loadUnsigned(const StripLayout& record, const LayoutField& field) {
    uint32_t value = 0;
    // Goes from the last byte down, since the highest comes last in memory: 34 12 gives 0x1234.
    for (size_t i = field.size; i-- > 0;) value = value << 8 | bytesOf(record)[field.offset + i];
    return value;
}

void storeUnsigned(StripLayout& record, const LayoutField& field, uint32_t value) {
    // Writes the lowest byte first and drops what the field cannot hold: -1 arrives as 0xFFFFFFFF
    // and fills a 2-byte field with FF FF.
    for (size_t i = 0; i < field.size; ++i) bytesOf(record)[field.offset + i] = uint8_t(value >> (8 * i));
}

bool isHexDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

int32_t parseSignedNumber(const std::string& text, size_t size) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For 2 bytes the limit is 32768, which allows -32768 to 32767. The 64-bit type also holds the
    // limit of a 4-byte field, 2147483648.
    int64_t limit = int64_t(1) << (8 * size - 1);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12x" is
    // refused. A number too large even for 64 bits gets this message, not the range one.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw std::invalid_argument("expected a decimal number");
    if (value < -limit || value >= limit)
        throw std::invalid_argument("out of range for a signed " + std::to_string(8 * size) + "-bit field");
    return int32_t(value);
}

void parseBytes(const std::string& text, const LayoutField& field, StripLayout& record) {
    std::istringstream in(text);
    std::vector<std::string> pairs;
    for (std::string token; in >> token;) pairs.push_back(token);
    // The count is checked before any byte is stored, but a bad pair further on throws with the
    // earlier pairs already in the record.
    if (pairs.size() != field.size)
        throw std::invalid_argument("expected " + std::to_string(field.size) + " hex pairs");
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The digit test is needed besides the length, because stoul would accept "+5".
        if (pairs[i].size() != 2 || !isHexDigits(pairs[i])) throw std::invalid_argument("'" + pairs[i] + "' is not a hex pair");
        bytesOf(record)[field.offset + i] = uint8_t(std::stoul(pairs[i], nullptr, 16));
    }
}

}  // namespace

std::string formatHex(uint32_t value, size_t bytes) {
    std::ostringstream out;
    // The width counts digits without the 0x and only pads: 0x1F in 2 bytes becomes 0x001F, while
    // a larger value is not cut.
    out << "0x" << std::uppercase << std::hex << std::setfill('0') << std::setw(int(2 * bytes)) << value;
    return out.str();
}

uint32_t parseHex(const std::string& text, size_t bytes) {
    // The prefix test comes first, as substr(2) would throw out_of_range on a text shorter than
    // two characters. "0x" alone fails as having no digits.
    if (text.compare(0, 2, "0x") != 0 || !isHexDigits(text.substr(2)) || text.size() - 2 > 2 * bytes)
        throw std::invalid_argument("expected 0x and at most " + std::to_string(2 * bytes) + " hex digits");
    return uint32_t(std::stoul(text.substr(2), nullptr, 16));
}

std::string formatField(const StripLayout& record, const LayoutField& field) {
    std::ostringstream out;
    uint32_t value = field.kind == LayoutField::Bytes ? 0 : loadUnsigned(record, field);
    switch (field.kind) {
    case LayoutField::Signed:
        // A 2-byte value goes through int16_t to regain its sign: 0xFFFF prints as -1, not 65535.
        out << (field.size == 2 ? int32_t(int16_t(value)) : int32_t(value));
        break;
    case LayoutField::Hex:
        out << formatHex(value, field.size);
        break;
    case LayoutField::Bytes:
        out << std::uppercase << std::hex << std::setfill('0');
        // setw holds for one output only, so it is repeated for each byte; the int cast prints a
        // number instead of a character.
        for (size_t i = 0; i < field.size; ++i) out << (i ? " " : "") << std::setw(2) << int(bytesOf(record)[field.offset + i]);
        break;
    }
    return out.str();
}

void parseField(const std::string& text, const LayoutField& field, StripLayout& record) {
    switch (field.kind) {
    case LayoutField::Signed:
        storeUnsigned(record, field, uint32_t(parseSignedNumber(text, field.size)));
        break;
    case LayoutField::Hex:
        storeUnsigned(record, field, parseHex(text, field.size));
        break;
    case LayoutField::Bytes:
        parseBytes(text, field, record);
        break;
    }
}

void writeLayoutLines(std::ostream& out, const StripLayout& record, const std::string& indent) {
    for (const LayoutField& field : LayoutFields)
        out << indent << std::left << std::setw(11) << field.name << " = " << formatField(record, field) << "\n";
}

// Each field has the same offset in the trailer as in StripLayout, so only the byte order of
// numbers changes: 00 05 in the file is stored as 05 00.
StripLayout recordOfTrailer(const uint8_t* trailer) {
    StripLayout record{};
    for (const LayoutField& field : LayoutFields) {
        if (field.kind == LayoutField::Bytes) {
            std::memcpy(bytesOf(record) + field.offset, trailer + field.offset, field.size);
            continue;
        }
        uint32_t value = 0;  // big-endian in the file
        for (size_t i = 0; i < field.size; ++i) value = value << 8 | trailer[field.offset + i];
        storeUnsigned(record, field, value);
    }
    return record;
}

}  // namespace reelhost
