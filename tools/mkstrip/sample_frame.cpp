/*
 * Paints one cell of a sample strip straight into the caller's buffer. The frame number alone
 * decides the background, and the border and the number's colour are derived from that, so the
 * same frame looks the same on each run. Painting goes from back to front: leading rows, border,
 * background, then the digits, each layer covering part of the one before.
 */
#include "sample_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "digit_font.h"

namespace mkstrip {

namespace {

using Rgb = std::array<uint8_t, 3>;

// Golden-ratio steps around the hue circle keep neighbouring frames apart.
Rgb frameColour(int32_t frame) {
    // Frame 1 gives hue 3.708, so sector 3 and f = 0.708; the row {p, q, value} then yields the
    // blue 109, 147, 242.
    double hue = std::fmod(frame * 0.6180339887, 1.0) * 6.0;
    double saturation = 0.55, value = 0.95;
    int sector = int(hue);
    double f = hue - sector;
    // p is the lowest channel level, q falls and t rises as f moves through the sector, so colours
    // join up where sectors meet.
    double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    double rgb[6][3] = {{value, t, p}, {q, value, p}, {p, value, t}, {p, q, value}, {t, p, value}, {value, p, q}};
    const double* c = rgb[sector % 6];
    return {uint8_t(c[0] * 255), uint8_t(c[1] * 255), uint8_t(c[2] * 255)};
}

// Three fifths of the colour, in integers: in floating point, extended
// precision (i686) would put 225 x 0.6 just below 135.
Rgb darker(const Rgb& c) { return {uint8_t(c[0] * 3 / 5), uint8_t(c[1] * 3 / 5), uint8_t(c[2] * 3 / 5)}; }

// Picks black or white by weighted brightness on a 0 to 255 scale. The blue of frame 1 (109, 147,
// 242) comes to 146, so its number is black.
Rgb textColour(const Rgb& background) {
    int luminance = (299 * background[0] + 587 * background[1] + 114 * background[2]) / 1000;
    return luminance < 140 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

// Borrows the cell and checks no bounds: callers must keep coordinates inside the buffer.
class CellCanvas {
public:
    CellCanvas(uint8_t* cell, int width) : cell_(cell), width_(width) {}
    void set(int x, int y, const Rgb& c) {
        // Widened to size_t first, since width times rows times four can exceed an int.
        uint8_t* p = cell_ + (size_t(y) * width_ + x) * 4;
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = 255;
    }
    // The right and bottom edges are exclusive, so an empty range, such as zero leading rows,
    // paints nothing.
    void fill(int left, int top, int right, int bottom, const Rgb& c) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) set(x, y, c);
    }

private:
    uint8_t* cell_;
    int width_;
};

// The number must not be negative: a minus sign would be looked up as a digit.
void drawNumber(CellCanvas& canvas, int32_t number, int left, int top, int width, int height, const Rgb& c) {
    std::string digits = std::to_string(number);
    // Each digit takes its width plus one blank unit, except that the last has no blank: "300" is
    // 3 x 6 - 1 = 17 units.
    int textUnits = int(digits.size()) * (GlyphWidth + 1) - 1;
    // The text may fill 80% of the width and 60% of the height. For "300" in 320 x 240 that allows
    // 256 / 17 = 15 and 144 / 7 = 20, so the scale is 15.
    int scale = std::min(width * 8 / 10 / textUnits, height * 6 / 10 / GlyphHeight);
    if (scale < 1) return;  // too small a frame to carry a legible number
    int x0 = left + (width - textUnits * scale) / 2;
    int y0 = top + (height - GlyphHeight * scale) / 2;
    for (size_t i = 0; i < digits.size(); ++i) {
        int gx = x0 + int(i) * (GlyphWidth + 1) * scale;
        for (int y = 0; y < GlyphHeight; ++y)
            for (int x = 0; x < GlyphWidth; ++x)
                if (glyphPixel(digits[i] - '0', x, y))
                    canvas.fill(gx + x * scale, y0 + y * scale, gx + (x + 1) * scale, y0 + (y + 1) * scale, c);
    }
}

}  // namespace

void paintSampleCell(const strip::Trailer& strip, int32_t frame, uint8_t* cell) {
    CellCanvas canvas(cell, strip.frameWidth);
    int width = strip.frameWidth, top = strip.leadingRows, bottom = strip::cellHeight(strip);
    canvas.fill(0, 0, width, top, Rgb{0x40, 0x40, 0x40});

    Rgb background = frameColour(frame);
    // Normally 2 pixels, less in tiny frames so that the two sides never cross: a width of 3 gives
    // 1, and a width of 1 gives no border at all.
    int border = std::min({2, width / 2, (bottom - top) / 2});
    canvas.fill(0, top, width, bottom, darker(background));
    canvas.fill(border, top + border, width - border, bottom - border, background);
    drawNumber(canvas, frame, 0, top, width, bottom - top, textColour(background));
}

}  // namespace mkstrip
