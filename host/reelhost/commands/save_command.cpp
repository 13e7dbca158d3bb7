// reelhost save: a grid image (PNG or PAM, plus sidecar) written back as a
// strip by the module, under a temporary name until the module reports
// success. The image is decoded a grid row at a time, the next one while the
// module writes the current one out.
#include <cstdio>
#include <optional>

#include "commands.h"
#include "host_error.h"
#include "image_files.h"
#include "image_window.h"
#include "printed_names.h"
#include "program_kind.h"
#include "reelpack/host_interface.h"
#include "result_names.h"
#include "same_file.h"
#include "sidecar.h"
#include "stdio_file.h"
#include "strip_check.h"
#include "strip_target.h"
#include "window_report.h"

namespace reelhost {

namespace {

// Gives a suffix ready to append to describeResult's text: empty when no watcher was set up or it
// caught no window, else begun with "; ". When several windows came up, the last one is used.
std::string moduleMessage(const std::optional<host::WindowWatcher>& watcher) {
    if (!watcher || watcher->windows().empty()) return "";
    if constexpr (NativeProgram)
        return "; " + onlyTheWindowsProgram("cannot show the module's message", "save ...");
    else
        return "; the module said: " + windowSummary(watcher->windows().back());
}

}  // namespace

// Reads and checks the inputs first, so that a refused image or sidecar ends the run before the
// StripTarget exists. Each failure leaves as host::HostError, and commit is reached only when the
// module returned 0.
void saveStrip(host::Host& host, const SaveRequest& request, std::ostream& out, std::ostream& err) {
    // Standard output may carry the strip, and then only the strip.
    std::ostream& notes = request.strip == StandardOutput ? err : out;
    const bool fromStandardInput = request.image == StandardInput;
    // The default sidecar name is derived from the image's path, which a stream does not have.
    if (fromStandardInput && request.sidecar.empty())
        throw host::HostError("standard input carries only the image; name its sidecar with --sidecar");
    const std::string sidecarPath = request.sidecar.empty() ? defaultSidecarPath(request.image) : request.sidecar;
    refuseOutputOverInput(request.strip, {request.image, sidecarPath});
    const std::string imageName = fromStandardInput ? "standard input" : request.image;
    // Declared before image, so it is destroyed after it: the decoder reads from this stream until
    // the save ends. It stays empty for standard input.
    std::optional<StdioFile> file;
    if (!fromStandardInput) file.emplace(request.image, "rb");
    images::OpenedImage image = fromStandardInput ? images::openImage(request.standardInput, imageName,
                                                                      images::imageFormatOfStream(request.standardInput, imageName))
                                                  : images::openImage(file->get(), imageName);
    const host::ImageShape shape = image.rows->shape();
    host::checkImageSides(imageName, shape.cols, shape.rows);
    if (!image.convertedFrom.empty())
        notes << "note: " << imageName << " holds " << image.convertedFrom << "; converted to 8-bit RGBA\n";

    std::optional<DocumentData> data;
    try {
        data = loadSidecar(sidecarPath);
    } catch (const host::HostError& e) {
        // An unreadable sidecar ends the run here; only an absent one leaves data empty and lets
        // the save go on.
        throw host::HostError(std::string("the sidecar cannot be read: ") + e.what());
    }
    host::Document doc;
    // The casts narrow to 16 bits, so they rely on checkImageSides above: a width of 40000 would
    // become -25536.
    doc.cols = int16_t(shape.cols);
    doc.rows = int16_t(shape.rows);
    std::optional<StripPlan> plan;
    if (data) {
        plan = checkSaveRecord(data->documentInfo, "the sidecar " + sidecarPath);
        doc.documentInfo = data->documentInfo;
        doc.cellPitch = data->cellPitch;
    }

    std::optional<host::WindowWatcher> watcher;
    request.headless.watch(watcher);
    StripTarget strip(request.strip, request.standardOutput);
    host::WindowMemory memory;
    memory.readAhead = true;
    host::WindowFeed feed(*image.rows, memory);
    const int16_t result = host.save(doc, feed, strip.path());
    // Must come before the general test below, which would also catch this result but could not
    // tell the user that the sidecar is what is missing.
    if (result == ErrBadParameters && !data)
        throw host::HostError(imageName + " did not come from a strip: there is no sidecar " +
                              sidecarPath + " (" + describeResult(result) + ")");
    // plan is set only when there was a sidecar, so the shorter description serves a save without
    // one.
    if (result != 0)
        throw host::HostError((plan ? describeResult(result, host, *plan, request.strip)
                                    : describeResult(result, request.strip)) +
                              moduleMessage(watcher));
    strip.commit();
    if (!strip.toStandardOutput()) out << "wrote " << printable(request.strip) << "\n";
}

}  // namespace reelhost
