#include "printed_names.h"

#include <cstdio>

namespace reelhost {

namespace {

std::string hexEscape(unsigned value) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", value);
    return text;
}

// The control character at text[i], and its length: one byte, or two for a
// C1 character in UTF-8 (0xC2 0x80 to 0xC2 0x9F). Zero when there is none.
size_t controlAt(const std::string& text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return 1;
    if (byte == 0xC2 && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

// Escapes for the control characters, in the form both a message and bash's
// $'...' read; quote escapes the given quote character too.
std::string escaped(const std::string& text, char quote) {
    std::string result;
    for (size_t i = 0; i < text.size();) {
        const size_t length = controlAt(text, i);
        if (length == 0) {
            if (quote && (text[i] == quote || text[i] == '\\')) result += '\\';
            result += text[i++];
            continue;
        }
        switch (text[i]) {
        case '\n': result += "\\n"; break;
        case '\t': result += "\\t"; break;
        case '\r': result += "\\r"; break;
        default:
            for (size_t k = 0; k < length; ++k) result += hexEscape(static_cast<unsigned char>(text[i + k]));
        }
        i += length;
    }
    return result;
}

bool hasControl(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (controlAt(text, i)) return true;
    return false;
}

// Characters that no POSIX shell gives a meaning of its own.
bool plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string("_-./+,:@%").find(c) != std::string::npos || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string printable(const std::string& text) { return escaped(text, 0); }

std::string shellWord(const std::string& name) {
    if (hasControl(name)) return "$'" + escaped(name, '\'') + "'";
    bool quiet = !name.empty();
    for (char c : name) quiet = quiet && plain(c);
    if (quiet) return name;
    std::string quoted = "'";
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace reelhost
