/*
 * Moves a layer's pixels through its GEGL buffer in bands of full-width rows. Sink and source each
 * keep a row cursor that advances by count, so a layer is passed once, top to bottom. A sink needs
 * begin, then putRows until the layer is full, then finish.
 */
#include "layer_rows.h"

#include <libgimp/gimp.h>

#include <stdexcept>

namespace gimpplugin {

const Babl* stripPixelFormat() { return babl_format("R'G'B'A u8"); }

LayerSink::~LayerSink() {
    // Still set only when finish did not complete, as when a load breaks off midway.
    if (buffer_) g_object_unref(buffer_);
}

void LayerSink::begin(const host::ImageShape& shape) {
    if (shape.planes != 4) throw std::runtime_error("the plug-in takes four-byte pixels only");
    shape_ = shape;
    buffer_ = gimp_drawable_get_buffer(make_(shape));
    if (!buffer_) throw std::runtime_error("GIMP gave no buffer for the new layer");
}

void LayerSink::putRows(const uint8_t* rows, int32_t count) {
    // With 100 rows and row_ at 96, a count of 4 passes and 5 throws.
    if (!buffer_ || count < 0 || count > shape_.rows - row_)
        throw std::runtime_error("more rows than the layer holds");
    const GeglRectangle area{0, row_, shape_.cols, count};
    gegl_buffer_set(buffer_, &area, 0, stripPixelFormat(), rows, int(shape_.rowBytes()));
    row_ += count;
}

void LayerSink::finish() {
    if (row_ != shape_.rows) throw std::runtime_error("the layer was given fewer rows than it holds");
    gegl_buffer_flush(buffer_);
    g_object_unref(buffer_);  // hands the last tiles to GIMP
    // Nulled so that the destructor does not release it a second time.
    buffer_ = nullptr;
}

LayerSource::LayerSource(gint32 layer) : buffer_(gimp_drawable_get_buffer(layer)) {
    if (!buffer_) throw std::runtime_error("GIMP gave no buffer for the layer");
    shape_.cols = gimp_drawable_width(layer);
    shape_.rows = gimp_drawable_height(layer);
}

LayerSource::~LayerSource() { g_object_unref(buffer_); }

void LayerSource::getRows(uint8_t* rows, int32_t count) {
    if (count < 0 || count > shape_.rows - row_) throw std::runtime_error("more rows asked for than the layer holds");
    const GeglRectangle area{0, row_, shape_.cols, count};
    gegl_buffer_get(buffer_, &area, 1.0, stripPixelFormat(), rows, int(shape_.rowBytes()), GEGL_ABYSS_NONE);
    row_ += count;
}

}  // namespace gimpplugin
