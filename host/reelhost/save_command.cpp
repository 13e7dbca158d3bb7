// reelhost save: a grid image (PNG or PAM, plus sidecar) written back as a
// strip by the module, under a temporary name until the module reports
// success. The image is decoded a grid row at a time, the next one while the
// module writes the current one out.
#include <optional>

#include "command_error.h"
#include "commands.h"
#include "image_files.h"
#include "pending_file.h"
#include "program_kind.h"
#include "result_names.h"
#include "shell/result_codes.h"
#include "sidecar.h"
#include "stdio_file.h"
#include "window_report.h"

namespace reelhost {

namespace {

constexpr int32_t MaxSide = INT16_MAX;  // the host's image sizes are signed 16-bit

// Gives the tail of a failure message: empty when no watcher was set up or no window was seen,
// otherwise the last window's summary. The native program names the Windows program in its place.
std::string moduleMessage(const std::optional<host::WindowWatcher>& watcher) {
    if (!watcher || watcher->windows().empty()) return "";
    if constexpr (NativeProgram)
        return "; " + onlyTheWindowsProgram("show the module's message", "save ...");
    else
        return "; the module said: " + windowSummary(watcher->windows().back());
}

}  // namespace

// The image is opened and measured first, then the sidecar supplies the record for the document,
// and the host saves rows from the feed into a temporary file. The commit comes last, so every
// throw before it leaves an existing strip as it was.
void saveStrip(host::Host& host, const SaveRequest& request, std::ostream& out) {
    const std::string what = "cannot save " + request.strip;
    const std::string sidecarPath = request.sidecar.empty() ? defaultSidecarPath(request.image) : request.sidecar;
    try {
        StdioFile file(request.image, "rb");
        images::OpenedImage image = images::openImage(file.get(), request.image);
        const host::ImageShape shape = image.rows->shape();
        // Must come before the int16_t casts below, which would turn 40000 columns into a negative
        // number.
        if (shape.cols > MaxSide || shape.rows > MaxSide)
            throw CommandError(what + ": " + request.image + " is " + std::to_string(shape.cols) + " x " +
                               std::to_string(shape.rows) + " pixels; the host holds at most 32767 x 32767");
        if (!image.convertedFrom.empty())
            out << "note: " << request.image << " holds " << image.convertedFrom << "; converted to 8-bit RGBA\n";

        // Stays empty when loadSidecar returns nothing; the save still goes ahead, and the module
        // decides whether it can do without a record.
        std::optional<DocumentData> data;
        try {
            data = loadSidecar(sidecarPath);
        } catch (const SidecarError& e) {
            // Told apart from a sidecar that is absent: one that exists but cannot be read stops
            // the save before the module is called.
            throw CommandError(what + ": the sidecar cannot be read: " + e.what());
        }
        host::Document doc;
        doc.cols = int16_t(shape.cols);
        doc.rows = int16_t(shape.rows);
        if (data) {
            doc.documentInfo = data->documentInfo;
            doc.cellPitch = data->cellPitch;
        }

        // Declared outside the call so that the windows it recorded can still be read when the
        // failure message is built.
        std::optional<host::WindowWatcher> watcher;
        request.headless.watch(watcher);
        PendingFile strip(request.strip);
        host::WindowMemory memory;
        memory.readAhead = true;
        host::WindowFeed feed(*image.rows, memory);
        const int16_t result = host.save(doc, feed, strip.path());
        // Tested before the general failure: a refused request without a sidecar most likely means
        // an ordinary image, so the message names the file that was looked for. With a sidecar,
        // the same code gets the general message.
        if (result == ErrBadParameters && !data)
            throw CommandError(what + ": " + request.image + " did not come from a strip: there is no sidecar " +
                               sidecarPath + " (" + describeResult(result) + ")");
        // Passing the strip's name lets a system reason, such as a full disk, replace the code,
        // and it shows the requested name, not the temporary one.
        if (result != 0)
            throw CommandError(what + ": " + describeResult(result, request.strip) + moduleMessage(watcher));
        strip.commit();
    } catch (const images::ImageError& e) {
        // Decoding goes on while the module saves, so an image error can arise after the strip was
        // begun; unwinding has removed the temporary file by now.
        throw CommandError(what + ": " + e.what());
    } catch (const host::HostError& e) {
        throw CommandError(what + ": " + e.what());
    }
    out << "wrote " << request.strip << "\n";
}

}  // namespace reelhost
