// reelhost open: the strip as one grid image in a PNG or PAM file, and beside
// it the sidecar that a later save hands back to the module. The image streams
// through a window of one grid row on its way to the encoder.
#include <cstdio>
#include <optional>

#include "commands.h"
#include "host_error.h"
#include "image_files.h"
#include "image_window.h"
#include "pending_file.h"
#include "printed_names.h"
#include "same_file.h"
#include "sidecar.h"
#include "stdio_file.h"
#include "strip_opening.h"
#include "system.h"

namespace reelhost {

namespace {

images::ImageFormat formatOf(const OpenRequest& request, bool toStandardOutput) {
    if (!request.format.empty()) return images::imageFormatNamed(request.format);
    if (toStandardOutput) throw host::HostError("standard output needs --format png or pam");
    return images::imageFormatOf(request.image);
}

}  // namespace

void openStrip(host::Host& host, const OpenRequest& request, std::ostream& out, std::ostream& err) {
    const bool toStandardOutput = request.image == StandardOutput;
    // A device, as standard output, gets no sidecar unless one is named.
    const std::string sidecarPath = !request.sidecar.empty()                        ? request.sidecar
                                    : toStandardOutput || writtenInPlace(request.image) ? ""
                                                                                     : defaultSidecarPath(request.image);
    host::Document doc;
    const images::ImageFormat format = formatOf(request, toStandardOutput);  // before any file is made
    refuseOutputOverInput(request.image, {request.strip});
    refuseOutputOverInput(sidecarPath, {request.strip, request.image});
    const CheckedStrip checked = checkStripToOpen(request.strip, err);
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
    requireOpened(host.open(request.strip, doc, store), host, checked, request.strip, doc);
    if (file) file->close();
    else if (std::fflush(stdout) != 0) throw host::HostError("standard output cannot be written");
    if (sidecar) saveSidecar(sidecar->path(), sidecarPath, DocumentData{*doc.documentInfo, doc.cellPitch});
    outputs.commit();
    if (toStandardOutput) return;  // it carries the image
    out << "wrote " << printable(request.image) << " (" << doc.cols << " x " << doc.rows << " pixels, RGBA)"
        << (sidecarPath.empty() ? "" : " and " + printable(sidecarPath)) << "\n";
}

}  // namespace reelhost
