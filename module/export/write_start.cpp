// The start and the finish of a write: the band buffer and its release.
#include "../include/reelpack/result_codes.h"
#include "../shell/handlers.h"
#include "../shell/lent_buffer.h"
#include "save_target.h"

namespace {
// A whole cell first, then half as many rows after each refusal, down to the
// floor. Returns the band height of the last request; its code is the result.
// An id that a refused request still left is a buffer too: it goes back before
// the next request overwrites the id.
int32_t requestBandBuffer(ModuleState* state, const StripPlan* plan) {
    int32_t bandHeight = plan->firstBandRows;
    for (;;) {
        state->bufferBytes = bandBytes(plan, bandHeight);
        requestLentBuffer(state, state->bufferBytes);
        if (state->result == 0 || bandHeight <= BandFloorRows) return bandHeight;
        bandHeight = nextBandRows(bandHeight);
    }
}
}  // namespace

void WriteStart(ModuleState* state) {
    // Until this start has succeeded, no WriteContinue may run on what an
    // earlier save left, nor a ReadContinue on what an open left.
    state->readPhase = ReadPhaseNotStarted;
    state->writeFrame = SaveNotUnderWay;
    StripPlan plan;
    if (!checkSaveTarget(state, &plan)) return;
    HostParams* params = state->params;
    describeBufferBytes(params, &plan);

    const int32_t bandHeight = requestBandBuffer(state, &plan);
    state->bandRows = static_cast<int16_t>(plan.cellHeight < bandHeight ? plan.cellHeight : bandHeight);
    params->area = bandAreaOf(&plan, 0, 0, state->bandRows);
    state->cellArea = cellAreaOf(&plan, 0);
    state->rowsLeft = static_cast<int16_t>(plan.cellHeight);
    lockLentBuffer(state);
    if (state->result == 0) state->writeFrame = 0;
}

void WriteFinish(ModuleState* state) { releaseLentBuffer(state); }
