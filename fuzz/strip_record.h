// The strip's fields as the fixtures hold them, read from the 36 bytes that
// end a file (big-endian) or from the layout record of a document (native).
#pragma once

#include <array>
#include <cstdint>

#include "strip_builder.h"

strip::Trailer trailerFromFile(const uint8_t* last36);
strip::Trailer trailerFromRecord(const std::array<uint8_t, 36>& record);
