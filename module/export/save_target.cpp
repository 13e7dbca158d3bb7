/*
 * Builds the plan from the stored record first and compares the host's image only with a plan that
 * passed.
 */
#include "save_target.h"

#include "../include/reelpack/result_codes.h"
#include "../shell/document_record.h"

bool planSaveTarget(ModuleState* state, StripPlan* plan) {
    const StripLayout* layout = documentRecord(state->params);
    // The order matters: the null test guards planStoredGrid, which must fill the plan before
    // planWritable tests it.
    if (layout != nullptr && planStoredGrid(layout, plan) && planWritable(plan)) return true;
    state->result = ErrBadParameters;
    return false;
}

bool checkSaveTarget(ModuleState* state, StripPlan* plan) {
    if (!planSaveTarget(state, plan)) return false;
    const HostParams* params = state->params;
    // Success leaves state->result as it was.
    if (checkGeometry(plan, params->colorMode, params->bitDepth, params->planeCount, params->imageCols,
                      params->imageRows))
        return true;
    state->result = ResultGeometryChanged;
    return false;
}
