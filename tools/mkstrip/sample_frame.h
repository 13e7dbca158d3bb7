// The demo's picture for one frame: a colour of its own, a darker border, its
// number drawn large, and the leading rows in dark grey above it.
#pragma once

#include <cstdint>

#include "strip_builder.h"

namespace mkstrip {

// cell: the frame's cell, cellBytes(strip) bytes, rows from the top, four bytes a pixel.
void paintSampleCell(const strip::Trailer& strip, int32_t frame, uint8_t* cell);

}  // namespace mkstrip
