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
    // The host's image at four bytes per pixel, from its own fields: no record
    // is needed. It counts the gaps and blank cells, which a save does not
    // write, and leaves out the trailer block, which it does. A figure beyond
    // the signed 32-bit fields saturates (INT32_MAX beyond 2^31, and INT32_MIN
    // below -2^31 for a host that gives a negative size), so the save can go on.
    const int64_t bytes = static_cast<int64_t>(params->imageRows) * params->imageCols * 4;
    const int32_t estimate = bytes > INT32_MAX   ? INT32_MAX
                             : bytes < INT32_MIN ? INT32_MIN
                                                 : static_cast<int32_t>(bytes);
    params->minBytesNeeded = estimate;
    params->maxBytesNeeded = estimate;
}

void SizeEstimateContinue(ModuleState*) {}
void SizeEstimateFinish(ModuleState*) {}

void WritePrepare(ModuleState* state) { prepareNoPixels(state); }
