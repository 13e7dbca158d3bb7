// Where the grid image holds each cell of a strip, and whether an image holds
// given bytes there, so that both targets compare images with files the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "host.h"
#include "strip_builder.h"

// The cells worth a look, in order and each once: the first three, the last
// frame and the last cell of the grid (blank when the frames do not fill it).
std::vector<int64_t> sampleCells(int64_t frames, int64_t cells);

// Whether the image's area of rows x cols pixels at (top, left) holds bytes,
// four per pixel, rows back to back: the way a cell lies in the file.
bool areaHolds(const host::Document& doc, int64_t top, int64_t left, int64_t rows, int64_t cols,
               const uint8_t* bytes);

// The same for cell k of the grid: grid row k / columns, grid column k mod
// columns, grid columns colPitch apart.
bool cellHolds(const host::Document& doc, const strip::Trailer& t, const strip::Grid& g, int64_t k,
               const uint8_t* bytes);
