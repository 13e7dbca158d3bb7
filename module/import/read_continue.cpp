// The read machine: one cell, one gap or the completion per call.
#include "../format/checked_math.h"
#include "../format/strip_limits.h"
#include "../format/strip_trailer.h"
#include "../shell/handlers.h"
#include "../shell/host_services.h"
#include "../shell/result_codes.h"
#include "read_state.h"

enum : int32_t {
    CallbackQuery = 0,
    CallbackGetPitch = 12,
    CallbackSetPitch = 13,
    GapByte = 0xBF,
};

void offsetArea(AreaRect* rect, int16_t dh, int16_t dv) {
    rect->left = wrap16(rect->left + dh);
    rect->right = wrap16(rect->right + dh);
    rect->top = wrap16(rect->top + dv);
    rect->bottom = wrap16(rect->bottom + dv);
}

namespace {

// A host may call ReadContinue without a successful ReadStart. This tests that
// the state is one that a successful start and the calls after it can have
// left, against the record it was derived from: a call that comes out of order
// is refused before it touches the file, the buffer or the host.
bool readStateUsable(ModuleState* state) {
    const HostParams* params = state->params;
    const int16_t phase = state->readPhase;
    if (phase != ReadPhaseCell && phase != ReadPhaseGap && phase != ReadPhaseDone) return false;
    if (params->documentInfo == nullptr || *params->documentInfo == nullptr) return false;
    const StripLayout* layout = layoutOf(state);
    StripPlan plan;
    if (!stripRecordIsSound(layout, &plan)) return false;
    if (state->colPitch != wrap16(layout->frameWidth + GridColumnGap) || state->rowPitch != plan.cellHeight)
        return false;
    if (phase == ReadPhaseDone) return state->rowsLeft == 0;

    if (state->bufferId == 0 || params->pixelData == nullptr || state->bufferBytes != plan.cellBytes) return false;
    if (state->rowsLeft < 1 || state->rowsLeft > plan.gridRows) return false;
    if (state->colsLeft < 1 || state->colsLeft > plan.gridColumns) return false;
    // A gap comes only before a cell that is not the first of its grid row.
    if (phase == ReadPhaseGap && state->colsLeft == plan.gridColumns) return false;
    // cellArea is the area of the cell that rowsLeft and colsLeft name.
    const int32_t row = plan.gridRows - state->rowsLeft;
    const int32_t column = plan.gridColumns - state->colsLeft;
    const int32_t top = row * plan.cellHeight;
    const int32_t left = column * (layout->frameWidth + GridColumnGap);
    const AreaRect& cell = state->cellArea;
    return cell.top == top && cell.left == left && cell.bottom == top + plan.cellHeight &&
           cell.right == left + layout->frameWidth;
}

void readCell(ModuleState* state) {
    HostParams* params = state->params;
    const StripLayout* layout = layoutOf(state);
    const int32_t index =
        (static_cast<int32_t>(layout->gridRows) - state->rowsLeft + 1) * layout->gridColumns - state->colsLeft;

    if (layout->frameCount > index) {
        // Below frameCount x cellBytes, which planStrip checked fits in 32 bits.
        const int32_t offset = index * state->bufferBytes;
        state->result = fileSetPos(state, SeekFromStart, offset);
        // A cell the file cannot give in full (a truncated strip) fails here
        // with FSRead's code: its bytes are never delivered.
        if (state->result == 0) state->result = fileRead(state, state->bufferBytes, params->pixelData);
    } else {
        fillBytes(params->pixelData, state->bufferBytes, 0);  // a blank cell
    }

    if (state->result == 0) {
        params->area = state->cellArea;
        AreaRect next = state->cellArea;
        offsetArea(&next, wrap16(layout->columnGap + (next.right - next.left)), 0);
        // From the width itself: past the last grid column the moved area's
        // right edge can wrap in 16 bits (a single column 16379 or more wide).
        params->rowStride = static_cast<int32_t>(layout->frameWidth) * 4;
        state->colsLeft = wrap16(state->colsLeft - 1);
        if (state->colsLeft != 0) {
            state->readPhase = ReadPhaseGap;
        } else {
            // Grid column 0 of the following grid row.
            offsetArea(&next, wrap16(-next.left), wrap16(next.bottom - next.top));
            state->colsLeft = layout->gridColumns;
            state->rowsLeft = wrap16(state->rowsLeft - 1);
            if (state->rowsLeft == 0) state->readPhase = ReadPhaseDone;
        }
        state->cellArea = next;
    }
    // Reported after a failed seek or read too, with the same values.
    hostUpdateProgress(state, index + 1, static_cast<int32_t>(layout->gridRows) * layout->gridColumns);
}

void deliverGap(ModuleState* state) {
    HostParams* params = state->params;
    const StripLayout* layout = layoutOf(state);
    params->area = state->cellArea;
    params->area.right = params->area.left;
    params->area.left = wrap16(params->area.left - GridColumnGap);
    params->rowStride = static_cast<int32_t>(layout->columnGap) * 4;
    const int32_t rows = static_cast<int32_t>(state->cellArea.bottom) - state->cellArea.top;
    fillBytes(params->pixelData, rows * params->rowStride, GapByte);
    state->readPhase = ReadPhaseCell;
}

void complete(ModuleState* state) {
    if (hostHasCallback(state)) {
        const StripLayout* layout = layoutOf(state);
        int32_t query = CallbackSetPitch;
        hostCallback(state, CallbackQuery, &query);
        if (query != 0) {
            // Cleared first, so that a host that offers 12 but writes nothing
            // gets back zeros rather than whatever the stack held.
            Fixed16 pitch[2] = {0, 0};  // vertical, horizontal
            int32_t pairCell = static_cast<int32_t>(reinterpret_cast<intptr_t>(pitch));
            query = CallbackGetPitch;
            hostCallback(state, CallbackQuery, &query);
            if (query != 0) hostCallback(state, CallbackGetPitch, &pairCell);
            query = CallbackSetPitch;
            hostCallback(state, CallbackQuery, &query);  // the answer is not consulted
            if (layout->gridRows > 1) pitch[0] = static_cast<Fixed16>(static_cast<uint32_t>(state->rowPitch) << 16);
            if (layout->gridColumns > 1)
                pitch[1] = static_cast<Fixed16>(static_cast<uint32_t>(state->colPitch) << 16);
            hostCallback(state, CallbackSetPitch, &pairCell);
        }
    }
    state->params->pixelData = nullptr;
}

}  // namespace

void ReadContinue(ModuleState* state) {
    if (!readStateUsable(state)) {
        state->result = ErrBadParameters;
        return;
    }
    if (hostAbortRequested(state)) {
        state->result = ErrCancelled;
        return;
    }
    switch (state->readPhase) {
    case ReadPhaseCell: readCell(state); break;
    case ReadPhaseGap: deliverGap(state); break;
    case ReadPhaseDone: complete(state); break;
    }
}
