#include "write_state.h"

#include "../shell/document_record.h"

bool saveUnderWay(ModuleState* state, StripPlan* plan) {
    const HostParams* params = state->params;
    const StripLayout* layout = documentRecord(params);
    if (layout == nullptr || !planStoredGrid(layout, plan) || !planWritable(plan)) return false;
    if (state->writeFrame < 0 || state->writeFrame >= plan->frameCount) return false;
    if (state->bufferId == 0 || params->pixelData == nullptr) return false;

    // The buffer is the last band height asked for, of at least 16 rows, and
    // a band is as many rows as it holds or the whole cell.
    const int32_t bandHeight = state->bufferBytes / plan->rowBytes;
    if (state->bufferBytes % plan->rowBytes != 0 || bandHeight < BandFloorRows || bandHeight > plan->firstBandRows)
        return false;
    if (state->bandRows != (plan->cellHeight < bandHeight ? plan->cellHeight : bandHeight)) return false;

    const AreaRect cell = cellAreaOf(plan, state->writeFrame);
    if (!sameArea(state->cellArea, cell)) return false;
    if (state->rowsLeft < 1 || state->rowsLeft > plan->cellHeight) return false;
    const int32_t rowsDone = plan->cellHeight - state->rowsLeft;
    return sameArea(params->area, bandAreaOf(plan, state->writeFrame, rowsDone, state->bandRows));
}
