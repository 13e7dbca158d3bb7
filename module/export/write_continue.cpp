// The write machine: one band of a cell per call, in frame order, then the
// trailer block.
#include "../include/reelpack/result_codes.h"
#include "../io/trailer_io.h"
#include "../shell/document_record.h"
#include "../shell/handlers.h"
#include "../shell/host_services.h"
#include "write_state.h"

namespace {

// Appends the band the host filled. False when part of it went out and the
// file could not be put back to the band's start: a retry would then write it
// in the wrong place.
bool writeBand(ModuleState* state, const StripPlan* plan) {
    const HostParams* params = state->params;
    const int32_t bytes = bandBytes(plan, params->area.bottom - params->area.top);
    int32_t moved = 0;
    state->result = fileWrite(state, bytes, params->pixelData, &moved);
    if (state->result == 0 && moved != bytes) state->result = ErrShortWrite;
    if (state->result == 0 || moved == 0) return true;
    // A further call writes the same band again: from the band's own offset,
    // over what did go out (the host handed over the file at its start).
    const int32_t rowsDone = plan->cellHeight - state->rowsLeft;
    return fileSetPos(state, SeekFromStart, cellRowOffset(plan, state->writeFrame, rowsDone)) == 0;
}

void moveToNextBand(ModuleState* state, const StripPlan* plan) {
    HostParams* params = state->params;
    state->rowsLeft = static_cast<int16_t>(state->rowsLeft - (params->area.bottom - params->area.top));
    if (state->rowsLeft != 0) {
        params->area = bandAreaOf(plan, state->writeFrame, plan->cellHeight - state->rowsLeft, state->bandRows);
        return;
    }
    ++state->writeFrame;
    if (state->writeFrame < plan->frameCount) {
        params->area = bandAreaOf(plan, state->writeFrame, 0, state->bandRows);
        state->cellArea = cellAreaOf(plan, state->writeFrame);
        state->rowsLeft = static_cast<int16_t>(plan->cellHeight);
        return;
    }
    writeTrailerBlock(state, documentRecord(params), plan->zeroRunBytes);
    // The save is over whatever the trailer's outcome: the host stops on a null pixelData.
    params->area = AreaRect{0, 0, 0, 0};
    params->pixelData = nullptr;
}

}  // namespace

void WriteContinue(ModuleState* state) {
    StripPlan plan;
    if (!saveUnderWay(state, &plan)) {
        state->result = ErrBadParameters;
        return;
    }
    if (hostAbortRequested(state)) {
        state->result = ErrCancelled;
        return;
    }
    // A failed write moves nothing: a further call writes the same band again.
    const bool resumable = writeBand(state, &plan);
    if (state->result == 0) moveToNextBand(state, &plan);
    hostUpdateProgress(state, state->writeFrame, plan.frameCount);
    if (!resumable) state->writeFrame = SaveNotUnderWay;
}
