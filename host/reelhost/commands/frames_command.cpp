// reelhost frames: every frame of a strip as its own image, written from each
// cell as the module delivers it, and beside them the strip's layout record so
// that a pack gives the same strip back; or the frames as a stream of PAM
// images on standard output, for video tools.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "commands.h"
#include "frame_list.h"
#include "frame_store.h"
#include "host.h"
#include "host_error.h"
#include "image_file_rows.h"
#include "pam_writer.h"
#include "pending_file.h"
#include "printed_names.h"
#include "result_names.h"
#include "sidecar.h"
#include "strip_opening.h"

namespace reelhost {

namespace fs = std::filesystem;

namespace {

// The folders the command made are taken away again when it fails: the
// output folder and every missing one above it, each only when this run made
// it (a folder that a concurrent run made, or a link, is not this run's) and
// only when empty.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& path) : path_(path) {
        std::vector<fs::path> missing;  // deepest first
        std::error_code error;
        const fs::path folder = fs::u8path(path);
        for (fs::path p = folder.lexically_normal(); !p.empty(); p = p.parent_path()) {
            // Not followed: a dangling link is there, and not this run's to make or take.
            if (fs::symlink_status(p, error).type() != fs::file_type::not_found) break;
            missing.push_back(p);
            if (p == p.parent_path()) break;
        }
        for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
            if (fs::create_directory(*p, error)) {
                made_.insert(made_.begin(), *p);
            } else if (error && error != std::errc::file_exists) {
                removeMade();  // those above that were made before the failure
                throw host::HostError("cannot create the folder " + p->u8string() + ": " + error.message());
            }
        }
        if (!fs::is_directory(folder, error)) {
            const std::string reason = error ? ": " + error.message() : std::string();
            std::error_code unread;
            const fs::path named = fs::read_symlink(folder, unread);
            if (!unread)
                throw host::HostError(path_ + " is a link to " + named.u8string() + ", which is not a folder" + reason);
            throw host::HostError(path_ + " is not a folder" + reason);
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().u8string();
            if (isFrameImage(name) || name == FramesFieldsName)
                throw host::HostError(path_ + " already holds " + name +
                                      "; frames go into a new or empty folder, so that a pack of it takes only them");
        }
    }
    ~OutputFolder() {
        if (!kept_) removeMade();
    }
    void keep() { kept_ = true; }

private:
    void removeMade() {
        std::error_code ignored;
        for (const fs::path& made : made_) fs::remove(made, ignored);  // only when empty: nothing of anyone else's goes
    }

    std::string path_;
    std::vector<fs::path> made_;  // deepest first
    bool kept_ = false;
};

std::string frameName(int32_t frame, int32_t frameCount, const std::string& format) {
    const size_t digits = std::max<size_t>(4, std::to_string(std::max(frameCount - 1, 0)).size());
    std::string number = std::to_string(frame);
    return "frame_" + std::string(digits - std::min(digits, number.size()), '0') + number + "." + format;
}

// The frames one after another on standard output, each written from its
// cell as the module delivers it.
void writeFrameStream(host::Host& host, const FramesRequest& request, const StripLayout& layout, const StripPlan& plan,
                      host::Document& doc) {
    FrameStore store(layout, !request.withoutLeadingRows,
                     [&](int32_t) { return images::pamWriter(request.standardOutput, "standard output"); });
    requireSuccess(host.open(request.strip, doc, store), host, plan, request.strip);
}

}  // namespace

void writeFrames(host::Host& host, const FramesRequest& request, std::ostream& out, std::ostream& err) {
    const bool toStandardOutput = request.directory == StandardOutput;
    const std::string formatName = !request.format.empty() ? request.format : "png";
    const images::ImageFormat format = images::imageFormatNamed(formatName);
    if (toStandardOutput && request.format == "png")
        throw host::HostError("standard output carries the frames as a stream of PAM images; --format png "
                              "writes them to a folder");
    // The layout first, from an open that stops before the pixels, so that the
    // store knows the grid before the first cell arrives.
    const CheckedStrip checked = checkStripToOpen(request.strip, err);
    host::Document doc;
    const StripLayout layout = requireOpened(host.describe(request.strip, doc), host, checked, request.strip, doc);
    if (request.withoutLeadingRows && layout.frameHeight == 0)
        throw host::HostError("its frames have no rows besides their " + std::to_string(layout.leadingRows) +
                              " leading rows");
    // A cell is only its height: with a negative part there are no leading
    // rows above the frame to leave out.
    if (request.withoutLeadingRows && (layout.frameHeight < 0 || layout.leadingRows < 0))
        throw host::HostError("its cells of " + std::to_string(checked.plan.cellHeight) + " rows are " +
                              std::to_string(layout.frameHeight) + " frame rows and " +
                              std::to_string(layout.leadingRows) + " leading rows, which cannot be left out");
    if (toStandardOutput) return writeFrameStream(host, request, layout, checked.plan, doc);
    OutputFolder folder(request.directory);
    // A concurrent run into the same folder: the first to commit wins whole.
    PendingGroup files(true);
    FrameStore store(layout, !request.withoutLeadingRows, [&](int32_t k) {
        PendingFile& file = files.add(inFolder(request.directory, frameName(k, layout.frameCount, formatName)));
        return writeImageFile(file.path(), file.target(), format);
    });
    requireSuccess(host.open(request.strip, doc, store), host, checked.plan, request.strip);
    const std::string fieldsPath = inFolder(request.directory, FramesFieldsName);
    saveSidecar(files.add(fieldsPath).path(), fieldsPath, DocumentData{*doc.documentInfo, doc.cellPitch});
    files.commit();
    folder.keep();
    const host::ImageShape frame = store.frameShape();

    out << "wrote " << layout.frameCount << " frames of " << frame.cols << " x " << frame.rows << " pixels ("
        << formatName
        << (layout.leadingRows == 0         ? ""
            : request.withoutLeadingRows ? ", leading rows left out"
                                         : ", each with its cell's " + std::to_string(layout.leadingRows) + " leading rows")
        << ") to " << printable(request.directory) << ": " << frameName(0, layout.frameCount, formatName) << " to "
        << frameName(layout.frameCount - 1, layout.frameCount, formatName) << ", and the strip's layout record "
        << printable(fieldsPath) << "\n";
    const bool leadingRowsLeftOut = request.withoutLeadingRows && layout.leadingRows > 0;
    out << (leadingRowsLeftOut ? "to pack them again, with leading rows of one colour: " : "to pack them again: ")
        << "reelhost pack " << shellWord(request.directory) << " --fields " << shellWord(fieldsPath)
        << (leadingRowsLeftOut ? " --leading-colour RRGGBBAA" : "") << " -o STRIP\n";
}

}  // namespace reelhost
