/*
 * Turns an image's layers into the document and pixel feed that the module's save takes, then runs
 * that save. The parasites and the number of layers decide the route: frames under their stored
 * record, frames under a newly made record, or one layer as the whole grid. Each route does its
 * checks and throws before an output file is set up. The save then writes to a pending file, which
 * is committed only on a result of 0; any other result becomes a HostError with the reason in
 * words.
 */
#include "export_strip.h"

#include <libgimp/gimp.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "document.h"
#include "frame_feed.h"
#include "host_error.h"
#include "image_window.h"
#include "layer_rows.h"
#include "module_text.h"
#include "pack_layout.h"
#include "pending_file.h"
#include "reelpack/host_interface.h"
#include "result_names.h"
#include "strip_check.h"
#include "strip_parasites.h"
#include "window_watcher.h"

namespace gimpplugin {

namespace {

// The image's layers bottom first: frame 0 is the one a playback shows first.
std::vector<gint32> layersBottomFirst(gint32 image) {
    gint count = 0;
    // GIMP lists the top layer first and leaves the array for the caller to free: ids 9, 7, 5 are
    // returned as 5, 7, 9.
    gint* ids = gimp_image_get_layers(image, &count);
    std::vector<gint32> layers(ids, ids + count);
    g_free(ids);
    std::reverse(layers.begin(), layers.end());
    return layers;
}

std::string nameOf(gint32 item) {
    gchar* name = gimp_item_get_name(item);
    std::string text = name ? name : "";
    g_free(name);
    return "the layer '" + text + "'";
}

std::string sizeText(gint width, gint height) { return std::to_string(width) + " x " + std::to_string(height); }

void requireOneSize(const std::vector<gint32>& layers) {
    // The bottom layer, layers[0], sets the size that the others must match; the first one that
    // differs is named in the error.
    for (gint32 layer : layers)
        if (gimp_drawable_width(layer) != gimp_drawable_width(layers[0]) ||
            gimp_drawable_height(layer) != gimp_drawable_height(layers[0]))
            throw host::HostError(
                nameOf(layer) + " is " + sizeText(gimp_drawable_width(layer), gimp_drawable_height(layer)) +
                " pixels, but " + nameOf(layers[0]) + " is " +
                sizeText(gimp_drawable_width(layers[0]), gimp_drawable_height(layers[0])) +
                ": the frames of a strip all have one size");
}

// What the module's save takes: the document, and the feed of its pixels.
struct SaveInput {
    host::Document doc;
    // Stays empty only for a grid image without a record; exportStrip then words a failure without
    // it.
    std::optional<StripPlan> plan;
    std::unique_ptr<host::RowSource> grid;  // a grid image's one layer
    // For a grid it is built over *grid, so it is declared after it and destroyed before it.
    // Moving a SaveInput leaves the source at the same heap address.
    std::unique_ptr<host::ImageFeed> feed;
};

// The layers as the frames of the record, bottom first, each a whole cell.
SaveInput fromFrames(const std::vector<gint32>& layers, const StripLayout& layout, bool imagesHoldLeadingRows) {
    SaveInput input;
    // Frame k is read from layers[k], so the counts must agree before a feed exists: a record of
    // 12 frames with 11 layers would index past the end.
    if (int64_t(layers.size()) != layout.frameCount)
        throw host::HostError("the image holds " + std::to_string(layers.size()) + " layers, but its strip has " +
                              std::to_string(layout.frameCount) + " frames: each frame is one layer");
    requireOneSize(layers);
    // The lambda captures a copy of the ids because the feed lives on after saveInput's own vector
    // is gone.
    auto feed = std::make_unique<reelhost::FrameFeed>(
        layout, [layers](int32_t k) { return std::make_unique<LayerSource>(layers[size_t(k)]); },
        imagesHoldLeadingRows, std::array<uint8_t, 4>{});
    // The plan and the shape are read here because the move into input.feed below leaves feed
    // null.
    input.plan = feed->plan();
    input.doc.cols = int16_t(feed->shape().cols);
    input.doc.rows = int16_t(feed->shape().rows);
    input.doc.documentInfo = layout;
    input.feed = std::move(feed);
    return input;
}

// The image's one layer as the grid, which must cover the canvas: the module
// compares the canvas with the record.
SaveInput fromGrid(gint32 image, const std::vector<gint32>& layers, const std::optional<StripLayout>& record) {
    if (layers.size() != 1)
        throw host::HostError("a grid image is one layer, and this one holds " + std::to_string(layers.size()) +
                              ": merge them (Image > Merge Visible Layers) before the export");
    const gint32 layer = layers[0];
    gint x = 0, y = 0;
    gimp_drawable_offsets(layer, &x, &y);
    const gint width = gimp_image_width(image), height = gimp_image_height(image);
    // Offset and size are both needed: a 100 x 80 layer shifted by 10 on a 100 x 80 canvas has the
    // right size but leaves a strip uncovered.
    if (x != 0 || y != 0 || gimp_drawable_width(layer) != width || gimp_drawable_height(layer) != height)
        throw host::HostError(nameOf(layer) + " does not cover the canvas of " + sizeText(width, height) +
                              " pixels: Layer > Layer to Image Size");
    SaveInput input;
    input.grid = std::make_unique<LayerSource>(layer);
    const host::ImageShape shape = input.grid->shape();
    // Comes before the sides are narrowed to int16_t below.
    host::checkImageSides("the image", shape.cols, shape.rows);
    input.doc.cols = int16_t(shape.cols);
    input.doc.rows = int16_t(shape.rows);
    // Without a record documentInfo stays empty, which exportStrip looks at when the save answers
    // ErrBadParameters.
    if (record) {
        input.plan = reelhost::checkSaveRecord(*record, std::string("the image's parasite ") + LayoutParasite);
        input.doc.documentInfo = record;
    }
    input.feed = std::make_unique<host::WindowFeed>(*input.grid);
    return input;
}

// Layers of one size and no record: a new strip of them, its record made as
// `reelhost pack` makes it.
SaveInput fromNewFrames(const std::vector<gint32>& layers) {
    // The count is checked before layers[0] is measured for the new record.
    reelhost::checkFrameCount(int64_t(layers.size()));
    requireOneSize(layers);
    reelhost::NewStrip strip;
    strip.frameCount = int64_t(layers.size());
    strip.frameWidth = gimp_drawable_width(layers[0]);
    strip.frameHeight = gimp_drawable_height(layers[0]);
    return fromFrames(layers, reelhost::newStripLayout(strip), false);
}

SaveInput saveInput(gint32 image) {
    const std::vector<gint32> layers = layersBottomFirst(image);
    if (layers.empty()) throw host::HostError("the image has no layers");
    const std::optional<StripLayout> record = layoutOf(image);
    // The frames note counts only together with a record; without one the layers are judged by
    // their number alone.
    if (record && holdsFrames(image)) {
        // Called for its check only: the plan it returns is dropped, and fromFrames takes the plan
        // from its feed.
        reelhost::checkSaveRecord(*record, std::string("the image's parasite ") + LayoutParasite);
        return fromFrames(layers, *record, true);
    }
    // What falls through is a lone layer without a record, or a record without the frames note;
    // fromGrid refuses the latter if it has several layers.
    if (!record && layers.size() > 1) return fromNewFrames(layers);
    return fromGrid(image, layers, record);
}

}  // namespace

void exportStrip(host::Host& host, gint32 image, const std::string& path) {
    SaveInput input = saveInput(image);
    // Must exist before the save so that moduleSaid can report a message box shown during it.
    host::WindowWatcher watcher;  // natively a record of the module's message boxes
    reelhost::PendingGroup outputs;
    const reelhost::PendingFile& strip = outputs.add(path);
    const int16_t result = host.save(input.doc, *input.feed, strip.path());
    // Tested ahead of the general failure below, since here the missing record explains more than
    // the result code does.
    if (result == ErrBadParameters && !input.doc.documentInfo)
        throw host::HostError(std::string("the image did not come from a strip: it has no ") + LayoutParasite +
                              " parasite, and a new strip is made of two or more layers of one size (" +
                              reelhost::describeResult(result) + ")");
    if (result != 0)
        throw host::HostError((input.plan ? reelhost::describeResult(result, host, *input.plan, path)
                                          : reelhost::describeResult(result, path)) +
                              moduleSaid(watcher));
    outputs.commit();
}

}  // namespace gimpplugin
