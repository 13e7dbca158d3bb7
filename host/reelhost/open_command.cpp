// reelhost open: the strip as one grid image in a PNG or PAM file, and beside
// it the sidecar that a later save hands back to the module. The image streams
// through a window of one grid row on its way to the encoder.
#include <cstdio>
#include <iostream>
#include <optional>

#include "command_error.h"
#include "commands.h"
#include "image_files.h"
#include "pending_file.h"
#include "result_names.h"
#include "same_file.h"
#include "strip_check.h"
#include "sidecar.h"
#include "stdio_file.h"

namespace reelhost {

namespace {

images::ImageFormat formatOf(const OpenRequest& request, bool toStandardOutput, const std::string& what) {
    if (request.format == "png") return images::ImageFormat::Png;
    if (request.format == "pam") return images::ImageFormat::Pam;
    if (toStandardOutput) throw CommandError(what + ": standard output needs --format png or pam");
    return images::imageFormatOf(request.image);
}

}  // namespace

void openStrip(host::Host& host, const OpenRequest& request, std::ostream& out) {
    const std::string what = "cannot open " + request.strip;
    const bool toStandardOutput = request.image == StandardOutput;
    const std::string sidecarPath = !request.sidecar.empty() ? request.sidecar
                                    : toStandardOutput       ? ""
                                                             : defaultSidecarPath(request.image);
    host::Document doc;
    try {
        const images::ImageFormat format = formatOf(request, toStandardOutput, what);  // before any file is made
        refuseOutputOverInput(what, request.image, {request.strip});
        refuseOutputOverInput(what, sidecarPath, {request.strip, request.image});
        const CheckedStrip checked = checkStripFile(request.strip, what);
        if (checked.warning) std::cerr << "reelhost: warning: " << *checked.warning << std::endl;
        // The image first: a sidecar appears only with the image it belongs to.
        PendingGroup outputs;
        std::optional<StdioFile> file;
        if (!toStandardOutput) {
            const PendingFile& image = outputs.add(request.image);
            file.emplace(image.path(), "wb", request.image);
        }
        const PendingFile* sidecar = sidecarPath.empty() ? nullptr : &outputs.add(sidecarPath);
        std::FILE* stream = toStandardOutput ? stdout : file->get();
        std::unique_ptr<host::RowSink> writer =
            images::imageWriter(stream, toStandardOutput ? "standard output" : request.image, format, processorCount());
        host::WindowMemory memory;
        memory.writeBehind = true;
        host::WindowStore store(*writer, memory);
        requireSuccess(host.open(request.strip, doc, store), host, checked.plan, what, request.strip);
        if (!doc.documentInfo) throw CommandError(what + ": the module left no layout record");
        if (file) file->close();
        else if (std::fflush(stdout) != 0) throw CommandError(what + ": standard output cannot be written");
        if (sidecar) saveSidecar(sidecar->path(), sidecarPath, DocumentData{*doc.documentInfo, doc.cellPitch});
        outputs.commit();
    } catch (const images::ImageError& e) {
        throw CommandError(what + ": " + e.what());
    } catch (const host::HostError& e) {
        throw CommandError(what + ": " + e.what());
    } catch (const SidecarError& e) {
        throw CommandError(what + ": " + e.what());
    }
    if (toStandardOutput) return;  // it carries the image
    out << "wrote " << request.image << " (" << doc.cols << " x " << doc.rows << " pixels, RGBA) and " << sidecarPath
        << "\n";
}

}  // namespace reelhost
