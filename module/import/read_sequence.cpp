// The read sequence around the read machine: prepare, start, finish.
#include "../format/checked_math.h"
#include "../format/strip_limits.h"
#include "../format/strip_trailer.h"
#include "../shell/buffer_release.h"
#include "../shell/handlers.h"
#include "../shell/host_services.h"
#include "../shell/prepare_no_pixels.h"
#include "../shell/result_codes.h"
#include "read_state.h"

namespace {
constexpr Fixed16 Resolution72 = 0x00480000;

void describeImage(HostParams* params, const StripLayout* layout) {
    params->colorMode = 3;  // RGB
    params->bitDepth = 8;
    params->planeCount = 4;
    params->planeStride = 1;
    params->firstPlane = 0;
    params->lastPlane = 3;
    params->pixelStride = 4;
    params->rowStride = static_cast<int32_t>(layout->frameWidth) * 4;
    params->resolutionH = Resolution72;
    params->resolutionV = Resolution72;
    params->imageCols = gridImageCols(layout);
    params->imageRows = gridImageRows(layout);
}
}  // namespace

void ReadPrepare(ModuleState* state) { prepareNoPixels(state); }

void ReadStart(ModuleState* state) {
    HostParams* params = state->params;
    params->pixelData = nullptr;
    // Until this start has succeeded, no ReadContinue may run on what an
    // earlier open left.
    state->readPhase = ReadPhaseNotStarted;
    // A buffer still held from a start without its finish goes back first, so
    // that every buffer the host lends comes back.
    releaseBuffer(state);

    // A record the host already holds is read into as it is.
    if (ensureDocumentInfo(state) == 0) readTrailer(state);
    if (state->result != 0) return;

    // Refuse what the grid, the 16-bit image sizes or the 32-bit byte counts
    // and offsets cannot carry, before anything is described or allocated.
    StripPlan plan;
    const StripLayout* layout = layoutOf(state);
    if (!stripRecordIsSound(layout, &plan)) {
        state->result = ErrCannotRead;
        return;
    }

    describeImage(params, layout);
    const int16_t cellHeight = static_cast<int16_t>(plan.cellHeight);
    params->area.top = 0;
    params->area.left = 0;
    params->area.bottom = cellHeight;
    params->area.right = layout->frameWidth;
    state->cellArea = params->area;

    state->bufferBytes = plan.cellBytes;  // the length of every read and the distance between cells
    state->rowsLeft = layout->gridRows;
    state->colsLeft = layout->gridColumns;
    // With a single grid column the pitch is never used and may wrap.
    state->colPitch = wrap16(layout->columnGap + layout->frameWidth);
    state->rowPitch = cellHeight;

    // One buffer for every piece: a cell, or the gap when that is larger.
    state->result = hostAllocateBuffer(state, plan.readBufferBytes);
    if (state->bufferId != 0)
        params->pixelData = hostLockBuffer(state);
    else if (state->result == 0)
        // A grant without a buffer would end the open at once, nothing read, as a success.
        state->result = ErrNoMemory;
    if (state->result == 0) state->readPhase = ReadPhaseCell;
}

void ReadFinish(ModuleState* state) { releaseBuffer(state); }
