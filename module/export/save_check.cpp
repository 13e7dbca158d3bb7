// The save check and the size estimate: the two selector groups before a write.
#include "../shell/handlers.h"
#include "../shell/prepare_no_pixels.h"
#include "../shell/result_codes.h"
#include "save_geometry.h"

void SaveCheckPrepare(ModuleState* state) { prepareNoPixels(state); }

void SaveCheckStart(ModuleState* state) {
    state->params->pixelData = nullptr;
    checkSaveTarget(state);
}

void SaveCheckContinue(ModuleState*) {}
void SaveCheckFinish(ModuleState*) {}

void SizeEstimatePrepare(ModuleState* state) { prepareNoPixels(state); }

void SizeEstimateStart(ModuleState* state) {
    HostParams* params = state->params;
    params->pixelData = nullptr;
    // The whole image at four bytes per pixel. A figure the two signed 32-bit
    // fields cannot hold is refused rather than reported wrapped or cut down.
    int32_t bytes = 0;
    if (!pixelBlockBytes(params->imageRows, params->imageCols, &bytes)) {
        state->result = ErrBadParameters;
        return;
    }
    params->minBytesNeeded = bytes;
    params->maxBytesNeeded = bytes;
}

void SizeEstimateContinue(ModuleState*) {}
void SizeEstimateFinish(ModuleState*) {}

void WritePrepare(ModuleState* state) { prepareNoPixels(state); }
