// The read machine: one cell, one gap or the completion per call.
#include "../format/byte_helpers.h"
#include "../include/reelpack/result_codes.h"
#include "../shell/handlers.h"
#include "../shell/host_services.h"
#include "read_state.h"

enum : int32_t { GapByte = 0xBF };

namespace {

void readCell(ModuleState* state, const StripPlan* plan) {
    HostParams* params = state->params;
    const int32_t index = nextCellIndex(state, plan);
    if (index < plan->frameCount) {
        state->result = fileSetPos(state, SeekFromStart, cellRowOffset(plan, index, 0));
        // A cell the file cannot give in full (a truncated strip) fails here
        // with FSRead's code: its bytes are never delivered. A library that
        // reports success but moved less is a short read, which reaches the
        // host as ErrCannotRead, as a short read of the trailer does.
        int32_t moved = 0;
        if (state->result == 0) state->result = fileRead(state, plan->cellBytes, params->pixelData, &moved);
        if (state->result == 0 && moved != plan->cellBytes) state->result = ErrCannotRead;
    } else {
        fillBytes(params->pixelData, plan->cellBytes, 0);  // a blank cell
    }

    if (state->result == 0) {
        params->area = state->cellArea;
        params->rowStride = plan->rowBytes;
        --state->colsLeft;
        if (state->colsLeft != 0) {
            state->readPhase = ReadPhaseGap;
        } else {
            state->colsLeft = static_cast<int16_t>(plan->gridColumns);
            --state->rowsLeft;
            if (state->rowsLeft == 0) state->readPhase = ReadPhaseDone;
        }
        state->cellArea = cellAreaOf(plan, index + 1);
    }
    // Reported after a failed seek or read too, with the same values.
    hostUpdateProgress(state, index + 1, plan->cellCount);
}

void deliverGap(ModuleState* state, const StripPlan* plan) {
    HostParams* params = state->params;
    params->area = gapAreaBefore(plan, nextCellIndex(state, plan));
    params->rowStride = GapRowBytes;
    fillBytes(params->pixelData, plan->gapBytes, GapByte);
    state->readPhase = ReadPhaseCell;
}

void complete(ModuleState* state, const StripPlan* plan) {
    if (hostHasCallback(state)) {
        HostSlot query = CallbackSetPitch;
        hostCallback(state, CallbackQuery, &query);
        if (query != 0) {
            // Cleared first, so that a host that offers 12 but writes nothing
            // gets back zeros rather than whatever the stack held.
            Fixed16 pitch[2] = {0, 0};  // vertical, horizontal
            HostSlot pairCell = reinterpret_cast<HostSlot>(pitch);
            query = CallbackGetPitch;
            hostCallback(state, CallbackQuery, &query);
            if (query != 0) hostCallback(state, CallbackGetPitch, &pairCell);
            query = CallbackSetPitch;
            hostCallback(state, CallbackQuery, &query);  // the answer is not consulted
            if (plan->gridRows > 1) pitch[0] = static_cast<Fixed16>(static_cast<uint32_t>(plan->cellHeight) << 16);
            if (plan->gridColumns > 1)
                pitch[1] = static_cast<Fixed16>(static_cast<uint32_t>(plan->columnPitch) << 16);
            hostCallback(state, CallbackSetPitch, &pairCell);
        }
    }
    state->params->pixelData = nullptr;
}

}  // namespace

void ReadContinue(ModuleState* state) {
    StripPlan plan;
    if (!readUnderWay(state, &plan)) {
        state->result = ErrBadParameters;
        return;
    }
    if (hostAbortRequested(state)) {
        state->result = ErrCancelled;
        return;
    }
    switch (state->readPhase) {
    case ReadPhaseCell: readCell(state, &plan); break;
    case ReadPhaseGap: deliverGap(state, &plan); break;
    case ReadPhaseDone: complete(state, &plan); break;
    }
}
