// reelhost frames: every frame of a strip as its own image, written from each
// cell as the module delivers it, and beside them the strip's layout record so
// that a pack gives the same strip back.
#include <algorithm>
#include <filesystem>

#include "command_error.h"
#include "commands.h"
#include "frame_store.h"
#include "frame_list.h"
#include "host.h"
#include "image_file_rows.h"
#include "pending_file.h"
#include "result_names.h"
#include "sidecar.h"

namespace reelhost {

namespace fs = std::filesystem;

namespace {

// A folder the command made is taken away again when it fails.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& path) : path_(path), folder_(fs::u8path(path)) {
        std::error_code error;
        made_ = !fs::exists(folder_, error);
        if (made_ && !fs::create_directories(folder_, error))
            throw CommandError("cannot create the folder " + path_ + ": " + error.message());
        if (!fs::is_directory(folder_)) throw CommandError(path_ + " is not a folder");
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().u8string();
            if (isFrameImage(name) || name == FramesFieldsName)
                throw CommandError(path_ + " already holds " + name +
                                   "; frames go into a new or empty folder, so that a pack of it takes only them");
        }
    }
    ~OutputFolder() {
        std::error_code ignored;
        if (made_ && !kept_) fs::remove(folder_, ignored);  // only when empty: nothing of anyone else's goes
    }
    void keep() { kept_ = true; }

private:
    std::string path_;
    fs::path folder_;
    bool made_ = false, kept_ = false;
};

// Joined with '/', which Windows takes too, so that the printed paths can be
// pasted into a shell.
std::string inFolder(const std::string& folder, const std::string& name) {
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return folder + (separated ? "" : "/") + name;
}

std::string frameName(int32_t frame, int32_t frameCount, const std::string& format) {
    const size_t digits = std::max<size_t>(4, std::to_string(std::max(frameCount - 1, 0)).size());
    std::string number = std::to_string(frame);
    return "frame_" + std::string(digits - std::min(digits, number.size()), '0') + number + "." + format;
}

}  // namespace

void writeFrames(host::Host& host, const FramesRequest& request, std::ostream& out) {
    const images::ImageFormat format = request.format == "pam" ? images::ImageFormat::Pam : images::ImageFormat::Png;
    StripLayout layout{};
    host::ImageShape frame;
    std::string fieldsPath;
    try {
        // The layout first, from an open that stops before the pixels, so that
        // the store knows the grid before the first cell arrives.
        host::Document doc;
        const int16_t described = host.describe(request.strip, doc);
        if (described != 0) throw CommandError(describeResult(described, request.strip));
        if (!doc.documentInfo) throw CommandError("the module left no layout record");
        layout = decodeLayout(*doc.documentInfo);
        if (request.withoutLeadingRows && layout.frameHeight == 0)
            throw CommandError("its frames have no rows besides their " + std::to_string(layout.leadingRows) +
                               " leading rows");
        // A cell is only its height: with a negative part there are no leading
        // rows above the frame to leave out.
        if (request.withoutLeadingRows && (layout.frameHeight < 0 || layout.leadingRows < 0))
            throw CommandError("its cells of " + std::to_string(int32_t(layout.frameHeight) + layout.leadingRows) +
                               " rows are " + std::to_string(layout.frameHeight) + " frame rows and " +
                               std::to_string(layout.leadingRows) + " leading rows, which cannot be left out");

        OutputFolder folder(request.directory);
        PendingGroup files;
        FrameStore store(layout, !request.withoutLeadingRows, [&](int32_t k) {
            PendingFile& file = files.add(inFolder(request.directory, frameName(k, layout.frameCount, request.format)));
            return writeImageFile(file.path(), file.target(), format);
        });
        const int16_t result = host.open(request.strip, doc, store);
        if (result != 0) throw CommandError(describeResult(result, request.strip));
        fieldsPath = inFolder(request.directory, FramesFieldsName);
        saveSidecar(files.add(fieldsPath).path(), fieldsPath, DocumentData{*doc.documentInfo, doc.cellPitch});
        files.commit();
        folder.keep();
        frame = store.frameShape();
    } catch (const std::runtime_error& e) {  // CommandError, ImageError, HostError, SidecarError
        throw CommandError("cannot write the frames of " + request.strip + ": " + e.what());
    }

    out << "wrote " << layout.frameCount << " frames of " << frame.cols << " x " << frame.rows << " pixels ("
        << request.format
        << (layout.leadingRows == 0         ? ""
            : request.withoutLeadingRows ? ", leading rows left out"
                                         : ", each with its cell's " + std::to_string(layout.leadingRows) + " leading rows")
        << ") to " << request.directory << ": " << frameName(0, layout.frameCount, request.format) << " to "
        << frameName(layout.frameCount - 1, layout.frameCount, request.format) << ", and the strip's layout record "
        << fieldsPath << "\n";
    const bool leadingRowsLeftOut = request.withoutLeadingRows && layout.leadingRows > 0;
    out << (leadingRowsLeftOut ? "to pack them again, with leading rows of one colour: " : "to pack them again: ")
        << "reelhost pack " << request.directory << " --fields " << fieldsPath
        << (leadingRowsLeftOut ? " --leading-colour RRGGBBAA" : "") << " -o STRIP\n";
}

}  // namespace reelhost
