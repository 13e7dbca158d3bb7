// The read sequence around the read machine: prepare, start, finish.
#include "../format/checked_math.h"
#include "../format/strip_plan.h"
#include "../include/reelpack/result_codes.h"
#include "../io/trailer_io.h"
#include "../shell/document_record.h"
#include "../shell/handlers.h"
#include "../shell/lent_buffer.h"
#include "../shell/prepare_no_pixels.h"
#include "document_info.h"

namespace {
constexpr Fixed16 Resolution72 = 0x00480000;

void describeImage(HostParams* params, const StripPlan* plan) {
    params->colorMode = GridColorMode;
    params->bitDepth = GridBitDepth;
    params->planeCount = GridPlaneCount;
    describeBufferBytes(params, plan);
    params->resolutionH = Resolution72;
    params->resolutionV = Resolution72;
    params->imageCols = static_cast<int16_t>(plan->imageCols);
    params->imageRows = static_cast<int16_t>(plan->imageRows);
}
}  // namespace

void ReadPrepare(ModuleState* state) { prepareNoPixels(state); }

void ReadStart(ModuleState* state) {
    HostParams* params = state->params;
    params->pixelData = nullptr;
    // Until this start has succeeded, no ReadContinue may run on what an
    // earlier open left, nor a WriteContinue on what a save left.
    state->readPhase = ReadPhaseNotStarted;
    state->writeFrame = SaveNotUnderWay;
    // A buffer still held from a start without its finish goes back first, so
    // that every buffer the host lends comes back.
    releaseLentBuffer(state);

    // A record the host already holds is read into as it is.
    if (ensureDocumentInfo(state) == 0) readTrailer(state, documentRecord(params));
    if (state->result != 0) return;

    // Refuse what the grid, the 16-bit image sizes or the 32-bit byte counts
    // and offsets cannot carry, before anything is described or allocated.
    StripPlan plan;
    if (!planOpenedRecord(documentRecord(params), &plan)) {
        state->result = ErrCannotRead;
        return;
    }

    describeImage(params, &plan);
    params->area = cellAreaOf(&plan, 0);
    state->cellArea = params->area;
    state->bufferBytes = plan.cellBytes;  // the length of every read and the distance between cells
    state->rowsLeft = static_cast<int16_t>(plan.gridRows);
    state->colsLeft = static_cast<int16_t>(plan.gridColumns);
    // With a single grid column the pitch is never sent and may wrap.
    state->colPitch = wrap16(plan.columnPitch);
    state->rowPitch = static_cast<int16_t>(plan.cellHeight);

    // One buffer for every piece: a cell, or the gap when that is larger.
    requestLentBuffer(state, plan.readBufferBytes);
    lockLentBuffer(state);
    if (state->result == 0) state->readPhase = ReadPhaseCell;
}

void ReadFinish(ModuleState* state) { releaseLentBuffer(state); }
