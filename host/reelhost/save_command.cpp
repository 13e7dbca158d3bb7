// reelhost save: a grid image (PNG plus sidecar) written back as a strip by the
// module, under a temporary name until the module reports success.
#include <optional>

#include "command_error.h"
#include "commands.h"
#include "pending_file.h"
#include "png_image.h"
#include "result_names.h"
#include "shell/result_codes.h"
#include "sidecar.h"
#include "window_report.h"

namespace reelhost {

namespace {

host::Document documentFromPng(const std::string& path, std::ostream& out) {
    RgbaImage image;
    try {
        image = readPng(path);
    } catch (const PngError& e) {
        throw CommandError(std::string("cannot read the image: ") + e.what());
    }
    if (image.width > INT16_MAX || image.height > INT16_MAX)
        throw CommandError(path + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                           " pixels; the host holds at most 32767 x 32767");
    if (!image.convertedFrom.empty())
        out << "note: " << path << " holds " << image.convertedFrom << "; converted to 8-bit RGBA\n";
    host::Document doc;
    doc.cols = int16_t(image.width);
    doc.rows = int16_t(image.height);
    doc.pixels = std::move(image.pixels);
    return doc;
}

std::string moduleMessage(const std::optional<host::WindowWatcher>& watcher) {
    if (!watcher || watcher->windows().empty()) return "";
    return "; the module said: " + windowSummary(watcher->windows().back());
}

}  // namespace

void saveStrip(host::Host& host, const SaveRequest& request, std::ostream& out) {
    host::Document doc = documentFromPng(request.png, out);
    std::string sidecarPath = request.sidecar.empty() ? defaultSidecarPath(request.png) : request.sidecar;
    std::optional<DocumentData> data;
    try {
        data = loadSidecar(sidecarPath);
    } catch (const SidecarError& e) {
        throw CommandError(std::string("cannot read the sidecar: ") + e.what());
    }
    if (data) {
        doc.documentInfo = data->documentInfo;
        doc.cellPitch = data->cellPitch;
    }

    std::optional<host::WindowWatcher> watcher;
    request.headless.watch(watcher);
    PendingFile strip(request.strip);
    int16_t result = host.save(doc, strip.path());
    if (result == ErrBadParameters && !data)
        throw CommandError(request.png + " did not come from a strip: there is no sidecar " + sidecarPath + " (" +
                           describeResult(result) + ")");
    if (result != 0)
        throw CommandError("cannot save " + request.strip + ": " + describeResult(result) + moduleMessage(watcher));
    strip.commit();
    out << "wrote " << request.strip << "\n";
}

}  // namespace reelhost
