// The layout record as the host keeps it with the document, built from the
// fixtures' bytes of it: native order, as a handle holds them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "reelpack/host_interface.h"
#include "strip_builder.h"

inline StripLayout layoutOfBytes(const std::array<uint8_t, sizeof(StripLayout)>& bytes) {
    StripLayout layout;
    std::memcpy(&layout, bytes.data(), sizeof layout);
    return layout;
}

// The record an open of t leaves, with that grid.
inline StripLayout openedLayout(const strip::Trailer& t, int16_t gridRows, int16_t gridColumns) {
    return layoutOfBytes(strip::layoutRecord(t, gridRows, gridColumns));
}
