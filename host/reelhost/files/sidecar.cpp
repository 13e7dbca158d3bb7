/*
 * Writes document data as lines of "key = value" and reads them back. Writing builds the whole
 * text in memory first, then hands it to a StdioFile in one write. Reading takes two passes:
 * readLines collects the lines into a map with their numbers, refusing malformed, unknown or
 * repeated keys, and parseSidecar then takes the values out in its own order, so the order of
 * lines in the file is free. A std::invalid_argument from a value's parser becomes a
 * host::HostError that names file, line and key.
 */
#include "sidecar.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

#include "document.h"
#include "host_error.h"
#include "input_file.h"
#include "stdio_file.h"

namespace reelhost {

namespace {

constexpr const char* VersionKey = "reelhost-sidecar";
constexpr const char* Version = "1";
constexpr const char* CellPitchKey = "cellPitch";

// The carriage return counts as blank, so lines that end in CR LF parse the same as those that end
// in LF. Text of blanks alone gives an empty string.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::array<Fixed16, 2> parseCellPitch(const std::string& text) {
    std::istringstream in(text);
    std::string vertical, horizontal, extra;
    // The read of extra has to fail: a third word makes the value wrong, just as a missing second
    // one does.
    if (!(in >> vertical >> horizontal) || in >> extra)
        throw std::invalid_argument("expected two 16.16 values, vertical then horizontal");
    return {Fixed16(parseHex(vertical, 4)), Fixed16(parseHex(horizontal, 4))};
}

// The number stays with the value because values are parsed only after the whole file is read, and
// a message must still name the line.
struct Line {
    int number;
    std::string value;
};

// Every key once, none unknown; comments and blank lines skipped.
std::map<std::string, Line> readLines(std::istream& in, const std::string& name) {
    std::set<std::string> known{VersionKey, CellPitchKey};
    for (const LayoutField& field : LayoutFields) known.insert(field.name);

    std::map<std::string, Line> lines;
    std::string text;
    // Skipped lines are counted too, so that the number in a message is the line's place in the
    // file.
    for (int number = 1; std::getline(in, text); ++number) {
        text = trim(text);
        if (text.empty() || text[0] == '#') continue;
        std::string where = name + ":" + std::to_string(number) + ": ";
        // Only the first equals sign splits: "a = b = c" has the key "a" and the value "b = c".
        size_t equals = text.find('=');
        if (equals == std::string::npos) throw host::HostError(where + "expected 'key = value'");
        std::string key = trim(text.substr(0, equals));
        if (!known.count(key)) throw host::HostError(where + "unknown key '" + key + "'");
        if (!lines.emplace(key, Line{number, trim(text.substr(equals + 1))}).second)
            throw host::HostError(where + "'" + key + "' given twice");
    }
    // getline ends the loop both at the end of the file and on a failure; badbit tells a failed
    // read from a plain end.
    if (in.bad()) throw host::HostError(name + ": cannot be read");
    return lines;
}

}  // namespace

std::string defaultSidecarPath(const std::string& pngPath) { return pngPath + ".reelpack"; }

void writeSidecar(std::ostream& out, const DocumentData& data) {
    out << "# reelhost sidecar: the document data the module keeps with this image.\n"
           "# reelhost save needs it beside the image to write the strip back.\n";
    out << VersionKey << " = " << Version << "\n";
    writeLayoutLines(out, data.documentInfo);
    if (data.cellPitch) {
        // Vertical comes first, in the comment and in the value, as parseCellPitch reads it back.
        auto [vertical, horizontal] = *data.cellPitch;
        out << "# cell pitch in 16.16 fixed point: " << host::fixedToDouble(vertical) << " rows, "
            << host::fixedToDouble(horizontal) << " columns\n";
        out << std::left << std::setw(11) << CellPitchKey << " = " << formatHex(uint32_t(vertical), 4) << " "
            << formatHex(uint32_t(horizontal), 4) << "\n";
    }
}

void saveSidecar(const std::string& path, const std::string& shownAs, const DocumentData& data) {
    std::ostringstream text;
    writeSidecar(text, data);
    const std::string bytes = text.str();
    // Binary: the same bytes from the Windows program as from the native one.
    StdioFile file(path, "wb", shownAs);
    // Flushed here: the Windows C runtime's fclose does not tell a failed write.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
        throw host::HostError(shownAs + ": cannot be written: " + host::writeErrorText(file.get()));
    // Closed here rather than left to the destructor, which would drop a failure of fclose.
    file.close();
}

DocumentData parseSidecar(std::istream& in, const std::string& name) {
    std::map<std::string, Line> lines = readLines(in, name);
    auto parse = [&](const std::string& key, auto&& store) {
        // at() needs the key to be present: the required keys pass require first, and the optional
        // cell pitch is tested with count.
        const Line& line = lines.at(key);
        try {
            store(line.value);
        } catch (const std::invalid_argument& e) {
            throw host::HostError(name + ":" + std::to_string(line.number) + ": " + key + ": " + e.what());
        }
    };
    auto require = [&](const std::string& key) {
        if (!lines.count(key)) throw host::HostError(name + ": '" + key + "' is missing");
    };

    require(VersionKey);
    parse(VersionKey, [](const std::string& value) {
        if (value != Version) throw std::invalid_argument("unknown version '" + value + "'");
    });
    DocumentData data;
    for (const LayoutField& field : LayoutFields) {
        require(field.name);
        parse(field.name, [&](const std::string& value) { parseField(value, field, data.documentInfo); });
    }
    if (lines.count(CellPitchKey))
        parse(CellPitchKey, [&](const std::string& value) { data.cellPitch = parseCellPitch(value); });
    return data;
}

std::optional<DocumentData> loadSidecar(const std::string& path) {
    // A missing file leaves error clear and gives an empty result; error is set when the file's
    // status cannot be found out, which must not pass for "no sidecar".
    std::error_code error;
    bool present = std::filesystem::exists(std::filesystem::u8path(path), error);
    if (error) throw host::HostError(path + ": " + error.message());
    if (!present) return std::nullopt;
    requireInputFile(path);
    // Cleared so that a failed open does not report an errno left by an earlier call.
    errno = 0;
    std::ifstream in(std::filesystem::u8path(path));
    if (!in) throw host::HostError(host::fileFailure(path, false, host::runtimeErrorText(errno)));
    return parseSidecar(in, path);
}

}  // namespace reelhost
