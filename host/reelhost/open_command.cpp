// reelhost open: the strip as one grid image in a PNG, and beside it the
// sidecar that a later save hands back to the module.
#include "command_error.h"
#include "commands.h"
#include "pending_file.h"
#include "png_image.h"
#include "result_names.h"
#include "sidecar.h"

namespace reelhost {

void openStrip(host::Host& host, const OpenRequest& request, std::ostream& out) {
    host::Document doc;
    requireSuccess(host.open(request.strip, doc), "cannot open " + request.strip);
    if (!doc.documentInfo) throw CommandError("cannot open " + request.strip + ": the module left no layout record");
    if (doc.planeCount != 4 || doc.bitDepth != 8)
        throw CommandError("cannot open " + request.strip + ": an RGBA PNG holds 4 planes of 8 bits, the module gave " +
                           std::to_string(doc.planeCount) + " of " + std::to_string(doc.bitDepth));

    std::string sidecarPath = request.sidecar.empty() ? defaultSidecarPath(request.png) : request.sidecar;
    PendingFile png(request.png), sidecar(sidecarPath);
    try {
        writePng(png.path(), doc.cols, doc.rows, doc.pixels);
    } catch (const PngError& e) {
        throw CommandError(std::string("cannot write the image: ") + e.what());
    }
    try {
        saveSidecar(sidecar.path(), DocumentData{*doc.documentInfo, doc.cellPitch});
    } catch (const SidecarError& e) {
        throw CommandError(std::string("cannot write the sidecar: ") + e.what());
    }
    sidecar.commit();
    png.commit();
    out << "wrote " << request.png << " (" << doc.cols << " x " << doc.rows << " pixels, RGBA) and " << sidecarPath
        << "\n";
}

}  // namespace reelhost
