#include "load_strip.h"

#include <libgimp/gimp.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "frame_store.h"
#include "host_error.h"
#include "image_window.h"
#include "layer_rows.h"
#include "strip_check.h"
#include "strip_opening.h"
#include "strip_parasites.h"

namespace gimpplugin {

namespace {

// A new image of 8-bit non-linear RGBA at 72 ppi, deleted again unless the
// load succeeds.
class NewImage {
public:
    NewImage(const std::string& path, const host::ImageShape& shape)
        : image_(gimp_image_new_with_precision(shape.cols, shape.rows, GIMP_RGB, GIMP_PRECISION_U8_GAMMA)) {
        if (image_ == -1)
            throw host::HostError("GIMP cannot make an image of " + std::to_string(shape.cols) + " x " +
                                  std::to_string(shape.rows) + " pixels");
        gimp_image_set_filename(image_, path.c_str());
        gimp_image_set_resolution(image_, 72.0, 72.0);
    }
    ~NewImage() {
        if (image_ != -1) gimp_image_delete(image_);
    }
    NewImage(const NewImage&) = delete;
    NewImage& operator=(const NewImage&) = delete;

    // A layer of the image's size, put on top of those before it.
    gint32 addLayer(const std::string& name, const host::ImageShape& shape) {
        const gint32 layer = gimp_layer_new(image_, name.c_str(), shape.cols, shape.rows, GIMP_RGBA_IMAGE, 100.0,
                                            GIMP_LAYER_MODE_NORMAL);
        if (layer == -1 || !gimp_image_insert_layer(image_, layer, 0, 0))
            throw host::HostError("GIMP cannot add the layer " + name);
        return layer;
    }
    gint32 id() const { return image_; }
    gint32 release() { return std::exchange(image_, -1); }

private:
    gint32 image_;
};

// The host's look at the strip before the module's; its warning about the
// file's length goes to GIMP's messages.
reelhost::CheckedStrip checkStrip(const std::string& path) {
    reelhost::CheckedStrip checked = reelhost::checkStripFile(path);
    if (checked.warning) g_message("%s: %s", path.c_str(), checked.warning->c_str());
    return checked;
}

}  // namespace

std::string frameLayerName(int32_t frame) {
    char name[48];
    std::snprintf(name, sizeof name, "frame %04d (100ms)", int(frame));
    return name;
}

gint32 loadGrid(host::Host& host, const std::string& path) {
    const reelhost::CheckedStrip checked = checkStrip(path);
    std::optional<NewImage> image;
    LayerSink sink([&](const host::ImageShape& shape) {
        image.emplace(path, shape);
        return image->addLayer(std::filesystem::u8path(path).filename().u8string(), shape);
    });
    host::WindowStore store(sink);
    host::Document doc;
    reelhost::requireOpened(host.open(path, doc, store), host, checked, path, doc);
    if (!image) throw host::HostError("the module described no image");
    attachLayout(image->id(), *doc.documentInfo, false);
    return image->release();
}

gint32 loadFrames(host::Host& host, const std::string& path) {
    const reelhost::CheckedStrip checked = checkStrip(path);
    // The layout first, from an open that stops before the pixels, so that
    // the image has the frames' size before the first cell arrives.
    host::Document doc;
    const StripLayout layout = reelhost::requireOpened(host.describe(path, doc), host, checked, path, doc);
    std::optional<NewImage> image;
    reelhost::FrameStore store(layout, true, [&](int32_t frame) {
        return std::make_unique<LayerSink>(
            [&image, frame](const host::ImageShape& shape) { return image->addLayer(frameLayerName(frame), shape); });
    });
    image.emplace(path, store.frameShape());
    reelhost::requireOpened(host.open(path, doc, store), host, checked, path, doc);
    attachLayout(image->id(), *doc.documentInfo, true);
    return image->release();
}

}  // namespace gimpplugin
