// A strip file as mkstrip writes it: the cells in frame order, then
// frameWidth x 64 bytes of trailer block, zeros ending in the record. The
// cells come from a source: painted sample frames, or raw frames read from a
// file or a pipe (for example rgba frames from a video tool).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "strip_builder.h"

namespace mkstrip {

// Fills the cell of one frame: cellBytes(strip) bytes, rows from the top.
using CellSource = std::function<void(int32_t frame, uint8_t* cell)>;

// Writes the strip to path; on any failure removes the file and throws.
void writeStripFile(const std::string& path, const strip::Trailer& t, const CellSource& fillCell);

// Reads the cells from `in`, which must hold exactly frameCount cells of raw
// four-byte pixels: an input that ends early or holds more makes the source throw.
CellSource rawFrames(std::FILE* in, const strip::Trailer& t);

}  // namespace mkstrip
