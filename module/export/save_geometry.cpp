#include "save_geometry.h"

#include "../format/checked_math.h"
#include "../format/strip_layout.h"
#include "../format/strip_limits.h"
#include "../format/strip_trailer.h"
#include "../shell/result_codes.h"

bool pixelBlockBytes(int32_t rows, int32_t cols, int32_t* bytes) {
    int32_t pixels = 0;
    return rows >= 0 && cols >= 0 && mulFits32(rows, cols, &pixels) && mulFits32(pixels, 4, bytes);
}

namespace {
// Beyond what an open accepts: the frame index is 16-bit, and the whole file,
// trailer block included, must have a signed 32-bit length.
bool writerCanCarry(const StripLayout* layout) {
    StripPlan plan;
    int32_t cellsBytes = 0, trailerBytes = 0, fileBytes = 0;
    return layout->frameCount <= MaxWriteFrames && planStrip(layout, &plan) &&
           mulFits32(layout->frameCount, plan.cellBytes, &cellsBytes) &&
           mulFits32(layout->frameWidth, TrailerBlockBytesPerColumn, &trailerBytes) &&
           addFits32(cellsBytes, trailerBytes, &fileBytes);
}
}  // namespace

void checkSaveTarget(ModuleState* state) {
    checkGeometry(state);
    // Any other outcome means a sound record is there to test. A layout the
    // writer cannot carry is refused even when the image changed as well: no
    // edit of the image would make it savable.
    if (state->result != ErrBadParameters && !writerCanCarry(layoutOf(state))) state->result = ErrBadParameters;
}
