// The write machine: one band of a cell per call, in frame order, then the
// trailer block.
#include "write_continue.h"

#include "../format/strip_layout.h"
#include "../format/strip_trailer.h"
#include "../shell/handlers.h"
#include "../shell/host_services.h"
#include "../shell/result_codes.h"
#include "save_geometry.h"

namespace {
// Arguments in the order left, top, right, bottom; every value already lies
// within 16 bits.
void setArea(AreaRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    rect->top = static_cast<int16_t>(top);
    rect->left = static_cast<int16_t>(left);
    rect->bottom = static_cast<int16_t>(bottom);
    rect->right = static_cast<int16_t>(right);
}

// The band the host filled, as a byte count. The area is the host's field:
// never write more rows than the band buffer holds, nor from no buffer.
bool bandBytes(ModuleState* state, int32_t* bytes) {
    const HostParams* params = state->params;
    const int32_t rows = static_cast<int32_t>(params->area.bottom) - params->area.top;
    return params->pixelData != nullptr && rows <= state->bandRows &&
           pixelBlockBytes(rows, layoutOf(state)->frameWidth, bytes);
}

void moveToNextBand(ModuleState* state) {
    HostParams* params = state->params;
    AreaRect* area = &params->area;
    if (area->bottom != state->cellArea.bottom) {
        // In 32 bits: near the 16-bit limit, top + bandRows can pass 32767
        // before it is cut to the bottom of the cell.
        const int32_t top = static_cast<int32_t>(area->top) + state->bandRows;
        int32_t bottom = top + state->bandRows;
        if (bottom > state->cellArea.bottom) bottom = state->cellArea.bottom;
        setArea(area, area->left, top, area->right, bottom);
        return;
    }
    ++state->writeFrame;
    if (layoutOf(state)->frameCount > state->writeFrame) {
        nameFrameBand(state, state->writeFrame);
        return;
    }
    writeTrailerBlock(state);
    // The save is over whatever the trailer's outcome: the host stops on a null pixelData.
    setArea(area, 0, 0, 0, 0);
    params->pixelData = nullptr;
}
}  // namespace

void nameFrameBand(ModuleState* state, int16_t frame) {
    const StripLayout* layout = layoutOf(state);
    const int32_t cellHeight = static_cast<int32_t>(layout->frameHeight) + layout->leadingRows;
    const int32_t column = frame % layout->gridColumns;
    const int32_t row = frame / layout->gridColumns;
    // The save check bounded the whole grid to the 16-bit image, so every edge
    // of every cell fits; the products themselves cannot pass 32 bits.
    const int32_t left = (static_cast<int32_t>(layout->columnGap) + layout->frameWidth) * column;
    const int32_t top = cellHeight * row;
    setArea(&state->params->area, left, top, left + layout->frameWidth, top + state->bandRows);
    setArea(&state->cellArea, left, top, left + layout->frameWidth, top + cellHeight);
}

void WriteContinue(ModuleState* state) {
    if (hostAbortRequested(state)) {
        state->result = ErrCancelled;
        return;
    }
    int32_t bytes = 0;
    if (!bandBytes(state, &bytes)) {
        state->result = ErrBadParameters;
        return;
    }
    state->result = fileWrite(state, bytes, state->params->pixelData);
    // A failed write moves nothing: a further call would write the same band again.
    if (state->result == 0) moveToNextBand(state);
    hostUpdateProgress(state, state->writeFrame, layoutOf(state)->frameCount);
}
