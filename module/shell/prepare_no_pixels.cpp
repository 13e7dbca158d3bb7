/*
 * Asks the host for no memory and clears the pixel pointer.
 */
#include "prepare_no_pixels.h"

void prepareNoPixels(ModuleState* state) {
    state->params->memoryRequest = 0;
    state->params->pixelData = nullptr;
}
