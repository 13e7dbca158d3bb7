// A 5 x 7 pixel font of the ten digits, enough to number frames.
#pragma once

namespace mkstrip {

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;

// Whether pixel (x, y) of digit's glyph is set; y counts from the top.
bool glyphPixel(int digit, int x, int y);

}  // namespace mkstrip
