// The strips whose layout is worked out by hand, and the strips at each limit of
// what the module opens: written once, checked against the module's core
// routines and through whole opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "strip_builder.h"

namespace strip {

// A grid worked out by hand: the trailer values, the grid an open derives, the
// image it makes, and what the read start sets up for it.
struct WorkedGrid {
    const char* name;  // a test name: letters, digits and underscores
    int32_t frames;
    int16_t width, height, lead;
    int16_t gridColumns, gridRows;
    int16_t imageCols, imageRows;
    int16_t colPitch;
    int32_t cellBytes, readBufferBytes;
    Trailer trailer() const { return strip::trailer(frames, width, height, lead); }
};
const std::vector<WorkedGrid>& workedGrids();

// A strip at one of the limits of an open, or just inside it.
struct StripLimit {
    const char* name;
    int32_t frames;
    int16_t width, height, lead;
    bool opens;
    Trailer trailer() const { return strip::trailer(frames, width, height, lead); }
};
const std::vector<StripLimit>& stripLimits();

// For INSTANTIATE_TEST_SUITE_P: a row's own name.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return info.param.name;
    }
};

}  // namespace strip
