// reelhost pack: a new strip from a sequence of images, or from a stream of
// PAM images on standard input. The host builds the new document's layout
// record and the module's save writes the strip, which asks for the frames'
// bands in frame order, each filled from its image as it is decoded.
#include <algorithm>
#include <map>
#include <memory>

#include "commands.h"
#include "frame_feed.h"
#include "frame_list.h"
#include "host.h"
#include "host_error.h"
#include "image_file_rows.h"
#include "input_file.h"
#include "new_strip_save.h"
#include "pack_layout.h"
#include "printed_names.h"
#include "result_names.h"
#include "same_file.h"
#include "sidecar.h"
#include "streamed_frames.h"
#include "strip_target.h"

namespace reelhost {

namespace {

const LayoutField& fieldNamed(const std::string& name) {
    for (const LayoutField& field : LayoutFields)
        if (name == field.name) return field;
    throw std::logic_error("no layout field " + name);
}

// Stores the option's text into the field of record; the option names the error.
void parseOption(const std::string& option, const std::string& text, const char* field, StripLayout& record) {
    try {
        parseField(text, fieldNamed(field), record);
    } catch (const std::invalid_argument& e) {
        throw host::HostError(option + " " + text + ": " + e.what());
    }
}

// "0102...0A" as the sidecar's hex pairs.
std::string hexPairs(const std::string& option, const std::string& digits, size_t bytes) {
    if (digits.size() != 2 * bytes)
        throw host::HostError(option + " " + digits + ": expected " + std::to_string(2 * bytes) + " hex digits");
    std::string pairs;
    for (size_t i = 0; i < digits.size(); i += 2) pairs += (i ? " " : "") + digits.substr(i, 2);
    return pairs;
}

// RRGGBBAA: the bytes of planes 0 to 3.
std::array<uint8_t, 4> leadingColour(const std::string& text) {
    if (text.empty()) return {};
    uint32_t value = 0;
    try {
        if (text.size() != 8) throw std::invalid_argument("expected 8 hex digits, RRGGBBAA");
        value = parseHex("0x" + text, 4);
    } catch (const std::invalid_argument& e) {
        throw host::HostError("--leading-colour " + text + ": " + e.what());
    }
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

// The layout record the fields and leading rows come from: the fields file's,
// or all zero; the options override it.
std::optional<DocumentData> loadFields(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::optional<DocumentData> fields = loadSidecar(path);
    if (!fields) throw host::HostError("there is no fields file " + path);
    return fields;
}

// The images of a pack: how many, their size, each one's rows in frame order,
// and for each kind converted to 8-bit RGBA, the first image of that kind.
struct Frames {
    int64_t count = 0;
    host::ImageShape shape;
    FrameFeed::OpenFrame open;
    std::map<std::string, std::string> conversions;
    std::vector<std::string> paths;  // the files, none for a stream
};

// Every image's size before any pixel is read, so that a mismatch stops the
// pack before anything is written.
Frames measureFrames(const std::vector<std::string>& arguments) {
    const std::vector<std::string> paths = expandFrameArguments(arguments);
    checkFrameCount(int64_t(paths.size()));
    Frames frames;
    frames.count = int64_t(paths.size());
    for (size_t k = 0; k < paths.size(); ++k) {
        requireInputFile(paths[k]);
        std::string convertedFrom;
        const host::ImageShape shape = readImageFile(paths[k], &convertedFrom)->shape();
        if (k == 0) frames.shape = shape;
        else if (shape.cols != frames.shape.cols || shape.rows != frames.shape.rows)
            throw host::HostError(paths[k] + " is " + std::to_string(shape.cols) + " x " + std::to_string(shape.rows) +
                                  " pixels, but " + paths[0] + " is " + std::to_string(frames.shape.cols) + " x " +
                                  std::to_string(frames.shape.rows) + ": the frames of a strip all have one size");
        if (!convertedFrom.empty()) frames.conversions.emplace(convertedFrom, paths[k]);
    }
    frames.open = [paths](int32_t k) { return readImageFile(paths[size_t(k)], nullptr); };
    frames.paths = paths;
    return frames;
}

// "-" alone: the frames come down standard input as a stream of PAM images.
bool readsStandardInput(const std::vector<std::string>& images) {
    if (std::find(images.begin(), images.end(), StandardInput) == images.end()) return false;
    if (images.size() > 1) throw host::HostError("- (standard input) stands for all the frames: give it alone");
    return true;
}

Frames streamFrames(std::FILE* in, const StreamedFrames::CheckCount& check, const std::function<bool()>& cancelled) {
    auto streamed = std::make_shared<StreamedFrames>(in, "standard input", check, cancelled);
    return Frames{streamed->count(), streamed->shape(), [streamed](int32_t k) { return streamed->frame(k); },
                  streamed->conversions(), {}};
}

}  // namespace

void packStrip(host::Host& host, const PackRequest& request, std::ostream& out, std::ostream& err) {
    const std::optional<DocumentData> fields = loadFields(request.fieldsFile);
    StripLayout given = fields ? fields->documentInfo : StripLayout{};
    if (!request.formatWord.empty()) parseOption("--format-word", request.formatWord, "formatWord", given);
    if (!request.opaqueShort.empty()) parseOption("--opaque", request.opaqueShort, "opaqueShort", given);
    if (!request.tailBytes.empty())
        parseOption("--tail", hexPairs("--tail", request.tailBytes, 10), "tailBytes", given);
    const PackFields packFields{given, fields.has_value(), request.leadingRows};
    const std::array<uint8_t, 4> colour = leadingColour(request.leadingColour);
    const Frames frames =
        readsStandardInput(request.images)
            ? streamFrames(
                  request.standardInput,
                  [&](int64_t count, const host::ImageShape& shape) { newStripLayout(newStripOf(packFields, count, shape)); },
                  host.cancelRequested)
            : measureFrames(request.images);
    std::vector<std::string> inputs = frames.paths;
    inputs.push_back(request.fieldsFile);
    refuseOutputOverInput(request.strip, inputs);
    // Standard output may carry the strip, and then only the strip.
    std::ostream& notes = request.strip == StandardOutput ? err : out;
    for (const auto& [kind, first] : frames.conversions)
        notes << "note: " << first << " holds " << kind << ", as may others; converted to 8-bit RGBA\n";
    const bool imagesHoldLeadingRows = framesAreWholeCells(packFields, frames.shape);
    const StripLayout layout = newStripLayout(newStripOf(packFields, frames.count, frames.shape));
    StripTarget target(request.strip, request.standardOutput);
    saveNewStrip(host, layout, frames.open, imagesHoldLeadingRows, colour, target, request.strip);
    if (target.toStandardOutput()) return;
    out << "wrote " << printable(request.strip) << ": " << layout.frameCount << " frames of " << layout.frameWidth << " x "
        << layout.frameHeight;
    if (layout.leadingRows) out << " with " << layout.leadingRows << " leading rows";
    out << ", grid " << layout.gridRows << " x " << layout.gridColumns << " (rows x columns)\n";
}

}  // namespace reelhost
