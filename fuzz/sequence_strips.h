// The strips a sequence input chooses from: small enough that a whole open or
// save is cheap, and between them one frame, leading rows, cells taller than
// the band floor, two grid columns with a blank cell and frames narrower than
// the gap, and a strip no open accepts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "strip_builder.h"

const std::vector<strip::Trailer>& sequenceStrips();
const strip::Trailer& sequenceStrip(uint8_t index);  // modulo the table

// The layout record an open of the strip leaves: its derived grid.
std::array<uint8_t, 36> openedRecord(const strip::Trailer& t);
