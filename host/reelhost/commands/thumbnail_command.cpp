// reelhost thumbnail: the strip's first frame, shrunk into a square by the
// area filter, as a PNG; what a file manager's thumbnailer runs. The open
// stops once the first cell is in, so a strip of any length takes the same
// few milliseconds: the trailer and one cell are all that is read.
#include <cstdio>
#include <ostream>

#include "area_filter.h"
#include "image_files.h"
#include "commands.h"
#include "first_frame_store.h"
#include "host_error.h"
#include "image_file_rows.h"
#include "pending_file.h"
#include "result_names.h"
#include "same_file.h"
#include "strip_opening.h"
#include "system.h"

namespace reelhost {

void writeThumbnail(host::Host& host, const ThumbnailRequest& request, std::ostream& out, std::ostream& err) {
    if (request.size < 1 || request.size > MaxThumbnailSize)
        throw host::HostError("the size " + std::to_string(request.size) + " is outside 1 to " +
                              std::to_string(MaxThumbnailSize));
    refuseOutputOverInput(request.image, {request.strip});
    const CheckedStrip checked = checkStripToOpen(request.strip, err);
    const bool toStandardOutput = request.image == StandardOutput;
    PendingGroup outputs;
    const PendingFile* image = toStandardOutput ? nullptr : &outputs.add(request.image);
    auto createPng = [&]() {
        return toStandardOutput ? images::imageWriter(request.standardOutput, "standard output",
                                                      images::ImageFormat::Png, processorCount())
                                : writeImageFile(image->path(), image->target(), images::ImageFormat::Png);
    };
    host::ImageShape frame, fitted;
    FirstFrameStore store([&](const host::ImageShape& shape) {
        frame = shape;
        fitted = images::fittedShape(shape, request.size);
        return std::make_unique<images::AreaFilter>(fitted, createPng());
    });
    host::Document doc;
    int16_t result;
    {
        StopAfterFirstFrame stop(host, store);
        result = host.open(request.strip, doc, store);
    }
    // The stop the store asked for comes back as the module's cancel.
    if (!store.holdsFrame() || (result != 0 && result != ErrCancelled))
        requireSuccess(result, host, checked.plan, request.strip);
    if (!store.holdsFrame()) throw host::HostError("the module delivered no frame");
    if (toStandardOutput) {
        if (std::fflush(request.standardOutput) != 0) throw host::HostError("standard output cannot be written");
        return;  // it carries the image
    }
    outputs.commit();
    out << "wrote " << request.image << " (" << fitted.cols << " x " << fitted.rows << " pixels, from frame 0 of "
        << frame.cols << " x " << frame.rows << ")\n";
}

}  // namespace reelhost
