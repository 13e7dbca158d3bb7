/*
 * Recomputes the plan from the host's record and accepts the saved read state only if phase,
 * pitches, buffer, counters and cell area all agree with it. The counters are range-checked before
 * they become a cell index.
 */
#include "read_state.h"

#include "../format/checked_math.h"
#include "../shell/document_record.h"

// Both counters count down and include the cell at hand: with 3 rows of 4 columns, rowsLeft 2 and
// colsLeft 3 give (3 - 2 + 1) * 4 - 3 = 5, the second cell of the second row.
int32_t nextCellIndex(const ModuleState* state, const StripPlan* plan) {
    return (plan->gridRows - state->rowsLeft + 1) * plan->gridColumns - state->colsLeft;
}

bool readUnderWay(ModuleState* state, StripPlan* plan) {
    const HostParams* params = state->params;
    const int16_t phase = state->readPhase;
    if (phase != ReadPhaseCell && phase != ReadPhaseGap && phase != ReadPhaseDone) return false;
    const StripLayout* layout = documentRecord(params);
    if (layout == nullptr || !planOpenedRecord(layout, plan)) return false;
    if (state->colPitch != wrap16(plan->columnPitch) || state->rowPitch != plan->cellHeight) return false;
    // After the last cell no area or buffer is left to compare.
    if (phase == ReadPhaseDone) return state->rowsLeft == 0;

    if (state->bufferId == 0 || params->pixelData == nullptr || state->bufferBytes != plan->cellBytes) return false;
    if (state->rowsLeft < 1 || state->rowsLeft > plan->gridRows) return false;
    if (state->colsLeft < 1 || state->colsLeft > plan->gridColumns) return false;
    // A gap comes only before a cell that is not the first of its grid row.
    if (phase == ReadPhaseGap && state->colsLeft == plan->gridColumns) return false;
    return sameArea(state->cellArea, cellAreaOf(plan, nextCellIndex(state, plan)));
}
