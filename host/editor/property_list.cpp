/*
 * Decodes two binary resources of a module into a ModuleInfo. The property list is walked from its
 * header through a counted run of entries, with each length checked against the bytes left before
 * its data is read. A malformed list throws, while a version block that cannot be found leaves its
 * fields alone. Both readers share the little-endian helpers.
 */
#include "property_list.h"

#include <cstring>
#include <string>

namespace host {
namespace {

// The top byte is cast first because shifting it by 24 as an int could run into the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
int16_t le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// Codes are little-endian numbers whose first character is the top byte.
std::string fourCC(uint32_t code) {
    // The number 0x6B696E64 gives "kind", though its bytes lie in the list as "dnik".
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((code >> shift) & 0xFF);
    return s;
}

std::string chars(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

void need(bool ok, const char* what) {
    if (!ok) throw HostError(std::string("malformed property list: ") + what);
}

}  // namespace

void parsePropertyList(const std::vector<uint8_t>& bytes, ModuleInfo& info) {
    need(bytes.size() >= 10, "shorter than its header");
    // The header is 10 bytes long, with the count in its last four.
    const int32_t count = static_cast<int32_t>(le32(&bytes[6]));
    need(count >= 0, "negative property count");
    size_t at = 10;
    for (int32_t i = 0; i < count; ++i) {
        // at never passes the end of the list, so this unsigned subtraction cannot wrap. An
        // entry's head is 16 bytes, of which only the key at offset 4 and the length at offset 12
        // are used.
        need(bytes.size() - at >= 16, "property head past the end");
        const std::string key = fourCC(le32(&bytes[at + 4]));
        const int32_t length = static_cast<int32_t>(le32(&bytes[at + 12]));
        at += 16;
        need(length >= 0 && static_cast<size_t>(length) <= bytes.size() - at, "property data past the end");
        const uint8_t* d = &bytes[at];
        const size_t n = static_cast<size_t>(length);
        // An unknown key, or a known one with too little data, is skipped without an error. A
        // repeated key overwrites the earlier value, except that extensions add up. The name
        // starts with its own length byte: with n = 5 a length of 4 is taken and a length of 5 is
        // not.
        if (key == "kind" && n >= 4) info.kind = fourCC(le32(d));
        else if (key == "vers" && n >= 4) info.version = le32(d);
        else if (key == "name" && n >= 1 && d[0] < n) info.name = chars(d + 1, d[0]);
        else if (key == "wx86") info.entryName = chars(d, strnlen(reinterpret_cast<const char*>(d), n));
        else if (key == "mode" && n >= 4) std::memcpy(info.modeFlags, d, 4);
        else if (key == "fmTC" && n >= 8) { info.fileType = fourCC(le32(d)); info.creator = fourCC(le32(d + 4)); }
        else if (key == "RdEx" && n >= 4) info.readExtensions.push_back(chars(d, 4));
        else if (key == "WrEx" && n >= 4) info.writeExtensions.push_back(chars(d, 4));
        else if (key == "fmtf" && n >= 4) info.formatFlags = le32(d);
        else if (key == "mxsz" && n >= 4) { info.maxRows = le16(d); info.maxCols = le16(d + 2); }
        else if (key == "mxch" && n >= 32) for (int m = 0; m < 16; ++m) info.maxPlanes[m] = le16(d + 2 * m);
        at += n;
    }
    need(!info.entryName.empty(), "no entry point for 32-bit x86 Windows");
}

void parseVersionBlock(const std::vector<uint8_t>& bytes, ModuleInfo& info) {
    static const uint8_t signature[4] = {0xBD, 0x04, 0xEF, 0xFE};
    // Searches for the signature in steps of four bytes, so it must lie at a multiple of four. The
    // limit of 52 bytes keeps both version reads inside the block.
    for (size_t at = 0; at + 52 <= bytes.size(); at += 4) {
        if (std::memcmp(&bytes[at], signature, 4) != 0) continue;
        auto version = [&](size_t off) {
            uint32_t ms = le32(&bytes[at + off]), ls = le32(&bytes[at + off + 4]);
            return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." +
                   std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFF);
        };
        info.fileVersion = version(8);
        info.productVersion = version(16);
        return;
    }
}

}  // namespace host
