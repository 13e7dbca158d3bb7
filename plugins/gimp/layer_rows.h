// A GIMP layer's pixels as rows from the top, through its GEGL buffer in the
// format of GIMP's 8-bit non-linear RGBA layers: the bytes pass unchanged,
// colour under an alpha of zero included. Only the plug-in's main thread may
// call them: libgimp moves tiles over one pipe to GIMP.
#pragma once

#include <gegl.h>

#include <functional>

#include "image_rows.h"

namespace gimpplugin {

// The format every row passes in: four bytes a pixel, R', G', B', A.
const Babl* stripPixelFormat();

// Takes an image's rows into a layer that make creates once begin knows
// their shape.
class LayerSink : public host::RowSink {
public:
    using MakeLayer = std::function<gint32(const host::ImageShape&)>;
    explicit LayerSink(MakeLayer make) : make_(std::move(make)) {}
    ~LayerSink() override;
    LayerSink(const LayerSink&) = delete;
    LayerSink& operator=(const LayerSink&) = delete;
    void begin(const host::ImageShape& shape) override;
    void putRows(const uint8_t* rows, int32_t count) override;
    void finish() override;

private:
    MakeLayer make_;
    host::ImageShape shape_;
    GeglBuffer* buffer_ = nullptr;
    int32_t row_ = 0;  // the next row to take
};

// Gives a layer's rows, whatever its format, as stripPixelFormat().
class LayerSource : public host::RowSource {
public:
    explicit LayerSource(gint32 layer);
    ~LayerSource() override;
    LayerSource(const LayerSource&) = delete;
    LayerSource& operator=(const LayerSource&) = delete;
    host::ImageShape shape() const override { return shape_; }
    void getRows(uint8_t* rows, int32_t count) override;

private:
    GeglBuffer* buffer_;
    host::ImageShape shape_;
    int32_t row_ = 0;  // the next row to give
};

}  // namespace gimpplugin
