/*
 * Parses a PAM header from a stream and hands out the rows after it as 8-bit RGBA. Both entry
 * points take the same path: readHeader gathers the fields and stops right after the ENDHDR line,
 * checkSamples refuses what cannot be given as RGBA, and imageOf wraps the stream in a row source.
 * That source reads on from the same FILE, so the file must stay open and its position untouched
 * between the header and the last row. openPam also compares the size promised with the bytes
 * left, before a row is read.
 */
#include "pam_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>

#include "host_error.h"
#include "system.h"

namespace images {

namespace {

constexpr size_t MaxHeaderBytes = 65536;  // comments included; a real header is a few lines

// -1 marks a field not yet seen. positiveNumber gives nothing below 1, so a parsed value cannot be
// mistaken for it.
struct PamHeader {
    int32_t width = -1, height = -1, depth = -1, maxval = -1;
    std::string tupleType;
};

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && isSpace(text[first])) ++first;
    while (last > first && isSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// A whole number from 1 to INT32_MAX, digits only.
std::optional<int32_t> positiveNumber(const std::string& text) {
    // Ten digits are enough for INT32_MAX, and the largest such number, 9999999999, fits the
    // int64_t below, so the sum cannot overflow before its range is checked. Leading zeros count
    // towards the ten.
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > INT32_MAX) return std::nullopt;
    return int32_t(value);
}

PamHeader readHeader(std::FILE* in, const std::string& name) {
    if (std::getc(in) != 'P' || std::getc(in) != '7' || !isSpace(std::getc(in)))
        throw host::HostError(name + " is not a PAM file: it does not start with P7");
    PamHeader header;
    // The two letters and the white space just read count towards the limit.
    size_t bytes = 3;
    for (;;) {
        std::string line;
        int c;
        while ((c = std::getc(in)) != EOF && c != '\n') {
            if (++bytes > MaxHeaderBytes)
                throw host::HostError(name + ": its header runs past " + std::to_string(MaxHeaderBytes) +
                                      " bytes without ENDHDR");
            line += char(c);
        }
        ++bytes;
        if (c == EOF && std::ferror(in))
            throw host::HostError(name + ": cannot be read: " + host::runtimeErrorText(errno));
        // The end of the file is refused before the line is looked at, so an ENDHDR without its
        // newline does not count as the end of the header.
        if (c == EOF) throw host::HostError(name + ": its header ends without ENDHDR");
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        size_t space = 0;
        while (space < line.size() && !isSpace(line[space])) ++space;
        // The line is trimmed and not empty, so the keyword has at least one character: "WIDTH
        // \t640" splits into "WIDTH" and "640", and a keyword alone gives an empty value.
        const std::string keyword = line.substr(0, space), value = trim(line.substr(space));
        if (keyword == "ENDHDR") break;
        if (keyword == "TUPLTYPE") {
            // TUPLTYPE may come more than once, unlike the numbers: the values are joined with a
            // space, so "RGB" and then "ALPHA" make "RGB ALPHA", which checkSamples does not take
            // for RGB_ALPHA.
            header.tupleType += (header.tupleType.empty() ? "" : " ") + value;
            continue;
        }
        int32_t* field = keyword == "WIDTH"    ? &header.width
                         : keyword == "HEIGHT" ? &header.height
                         : keyword == "DEPTH"  ? &header.depth
                         : keyword == "MAXVAL" ? &header.maxval
                                               : nullptr;
        if (!field) throw host::HostError(name + ": its header has an unknown line '" + line.substr(0, 40) + "'");
        if (*field != -1) throw host::HostError(name + ": its header gives " + keyword + " twice");
        std::optional<int32_t> number = positiveNumber(value);
        if (!number)
            throw host::HostError(name + ": its header gives " + keyword + " as '" + value.substr(0, 40) +
                                  "', not a whole number from 1 to " + std::to_string(INT32_MAX));
        *field = *number;
    }
    for (auto [keyword, value] : {std::pair<const char*, int32_t>{"WIDTH", header.width}, {"HEIGHT", header.height},
                                  {"DEPTH", header.depth}, {"MAXVAL", header.maxval}})
        if (value == -1) throw host::HostError(name + ": its header has no " + keyword);
    return header;
}

// What the samples are, refused unless reelhost can read them as RGBA.
void checkSamples(const PamHeader& header, const std::string& name) {
    const bool rgba = header.tupleType == "RGB_ALPHA" && header.depth == 4;
    const bool rgb = header.tupleType == "RGB" && header.depth == 3;
    if (!rgba && !rgb)
        throw host::HostError(name + " holds " + (header.tupleType.empty() ? "no TUPLTYPE" : header.tupleType) +
                              " samples of depth " + std::to_string(header.depth) +
                              "; reelhost reads RGB_ALPHA of depth 4 or RGB of depth 3");
    if (header.maxval != 255)
        throw host::HostError(name + " has MAXVAL " + std::to_string(header.maxval) +
                              "; reelhost reads 8-bit samples, MAXVAL 255");
    // A row of RGBA pixels must fit a signed 32-bit byte count.
    if (header.width > INT32_MAX / 4)
        throw host::HostError(name + " is " + std::to_string(header.width) + " pixels wide; reelhost reads at most " +
                              std::to_string(INT32_MAX / 4));
}

// Reads rows in order from where the header ended. read_ counts the rows already given, and moves
// on only after a whole request has been read.
class PamSource : public host::RowSource {
public:
    PamSource(std::FILE* in, std::string name, const PamHeader& header)
        : in_(in), name_(std::move(name)), depth_(header.depth) {
        shape_.cols = header.width;
        shape_.rows = header.height;
        shape_.planes = 4;
    }

    host::ImageShape shape() const override { return shape_; }

    void getRows(uint8_t* rows, int32_t count) override {
        if (count > shape_.rows - read_)
            throw host::HostError(name_ + ": more rows were asked for than its " + std::to_string(shape_.rows));
        const size_t pixels = size_t(shape_.cols) * size_t(count);
        // RGB samples go to the end of the rows, then move forward into RGBA:
        // pixel i's samples lie at or after its place, so none is overwritten unread.
        uint8_t* samples = rows + pixels * size_t(4 - depth_);
        const size_t bytes = pixels * size_t(depth_);
        const size_t got = std::fread(samples, 1, bytes, in_);
        if (got != bytes) {
            if (std::ferror(in_)) throw host::HostError(name_ + ": cannot be read: " + host::runtimeErrorText(errno));
            // Only whole rows are counted, and the message counts rows from 1: with 2 RGB pixels
            // to a row (6 bytes), 13 bytes got are 2 whole rows, so the first request names row 3.
            const size_t rowsRead = got / (size_t(shape_.cols) * size_t(depth_));
            throw host::HostError(name_ + " is cut short: it ends within row " + std::to_string(read_ + rowsRead + 1) +
                                  " of its " + std::to_string(shape_.rows));
        }
        if (depth_ == 3)
            for (size_t i = 0; i < pixels; ++i) {
                // All three samples are read before the first write, since a pixel's place can
                // overlap its own samples: of 2 pixels, the samples start at byte 2, and pixel 1
                // reads bytes 5 to 7 but writes 4 to 7.
                const uint8_t r = samples[3 * i], g = samples[3 * i + 1], b = samples[3 * i + 2];
                rows[4 * i] = r;
                rows[4 * i + 1] = g;
                rows[4 * i + 2] = b;
                rows[4 * i + 3] = 255;
            }
        read_ += count;
    }

private:
    std::FILE* in_;
    std::string name_;
    int32_t depth_;
    host::ImageShape shape_;
    int32_t read_ = 0;
};

OpenedImage imageOf(std::FILE* in, const std::string& name, const PamHeader& header) {
    OpenedImage image;
    image.rows = std::make_unique<PamSource>(in, name, header);
    if (header.depth == 3) image.convertedFrom = "8-bit RGB";
    return image;
}

}  // namespace

OpenedImage readPam(std::FILE* in, const std::string& name) {
    const PamHeader header = readHeader(in, name);
    checkSamples(header, name);
    return imageOf(in, name, header);
}

OpenedImage openPam(std::FILE* in, const std::string& name) {
    const PamHeader header = readHeader(in, name);
    checkSamples(header, name);
    // Comes after checkSamples, which holds the width below 2^29 and the depth to 4 at most: with
    // a height below 2^31 the product stays under 2^62 and cannot wrap.
    const uint64_t raster = uint64_t(header.width) * uint64_t(header.height) * uint64_t(header.depth);
    // Without a known length the check is passed over, and a short file shows in getRows. A
    // negative count is raised to 0 first, as the cast would otherwise make it huge and let it
    // pass. Bytes beyond the raster are accepted.
    if (std::optional<int64_t> left = host::bytesLeftInFile(in); left && uint64_t(std::max<int64_t>(*left, 0)) < raster)
        throw host::HostError(name + " is cut short: its header promises " + std::to_string(header.width) + " x " +
                              std::to_string(header.height) + " pixels of " + std::to_string(header.depth) + " bytes (" +
                              std::to_string(raster) + " bytes), but only " + std::to_string(*left) + " follow it");
    return imageOf(in, name, header);
}

}  // namespace images
