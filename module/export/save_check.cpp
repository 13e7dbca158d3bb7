// The save check and the size estimate: the two selector groups before a write.
#include "../shell/handlers.h"
#include "../shell/prepare_no_pixels.h"
#include "save_target.h"

void SaveCheckPrepare(ModuleState* state) { prepareNoPixels(state); }

void SaveCheckStart(ModuleState* state) {
    state->params->pixelData = nullptr;
    StripPlan plan;
    checkSaveTarget(state, &plan);
}

void SaveCheckContinue(ModuleState*) {}
void SaveCheckFinish(ModuleState*) {}

void SizeEstimatePrepare(ModuleState* state) { prepareNoPixels(state); }

void SizeEstimateStart(ModuleState* state) {
    HostParams* params = state->params;
    params->pixelData = nullptr;
    // The whole image at four bytes per pixel, gaps and blank cells included:
    // a bound, so a figure beyond the signed 32-bit fields is reported as
    // INT32_MAX and the save can go on.
    StripPlan plan;
    if (!planSaveTarget(state, &plan)) return;
    params->minBytesNeeded = plan.sizeEstimate;
    params->maxBytesNeeded = plan.sizeEstimate;
}

void SizeEstimateContinue(ModuleState*) {}
void SizeEstimateFinish(ModuleState*) {}

void WritePrepare(ModuleState* state) { prepareNoPixels(state); }
