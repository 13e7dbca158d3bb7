// reelhost open: the strip as one grid image in a PNG or PAM file, and beside
// it the sidecar that a later save hands back to the module. The image streams
// through a window of one grid row on its way to the encoder.
#include <fstream>

#include "command_error.h"
#include "commands.h"
#include "image_files.h"
#include "pending_file.h"
#include "result_names.h"
#include "sidecar.h"
#include "stdio_file.h"

namespace reelhost {

namespace {

void writeSidecarFile(const std::string& path, const std::string& shownAs, const DocumentData& data) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) throw CommandError("cannot create the sidecar " + shownAs);
    writeSidecar(out, data);
    out.close();
    if (!out) throw CommandError("cannot write the sidecar " + shownAs);
}

}  // namespace

void openStrip(host::Host& host, const OpenRequest& request, std::ostream& out) {
    const std::string what = "cannot open " + request.strip;
    const std::string sidecarPath = request.sidecar.empty() ? defaultSidecarPath(request.image) : request.sidecar;
    host::Document doc;
    try {
        images::imageFormatOf(request.image);  // before any file is made
        PendingFile image(request.image), sidecar(sidecarPath);
        StdioFile file(image.path(), "wb", request.image);
        std::unique_ptr<host::RowSink> writer = images::imageWriter(file.get(), request.image, processorCount());
        host::WindowStore store(*writer);
        requireSuccess(host.open(request.strip, doc, store), what);
        if (!doc.documentInfo) throw CommandError(what + ": the module left no layout record");
        file.close();
        writeSidecarFile(sidecar.path(), sidecarPath, DocumentData{*doc.documentInfo, doc.cellPitch});
        sidecar.commit();
        image.commit();
    } catch (const images::ImageError& e) {
        throw CommandError(what + ": " + e.what());
    } catch (const host::HostError& e) {
        throw CommandError(what + ": " + e.what());
    }
    out << "wrote " << request.image << " (" << doc.cols << " x " << doc.rows << " pixels, RGBA) and " << sidecarPath
        << "\n";
}

}  // namespace reelhost
