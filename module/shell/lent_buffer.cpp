/*
 * Fills in the buffer's layout and takes the buffer through request, lock and release; a request
 * releases first, so one id at most is held.
 */
#include "lent_buffer.h"

#include "../include/reelpack/result_codes.h"
#include "host_services.h"

void describeBufferBytes(HostParams* params, const StripPlan* plan) {
    params->planeStride = 1;
    params->firstPlane = 0;
    // Inclusive: four planes run from 0 to 3.
    params->lastPlane = GridPlaneCount - 1;
    params->pixelStride = GridPlaneCount;
    params->rowStride = plan->rowBytes;
}

void requestLentBuffer(ModuleState* state, int32_t size) {
    releaseLentBuffer(state);
    state->result = hostAllocateBuffer(state, size);
}

void lockLentBuffer(ModuleState* state) {
    if (state->bufferId != 0)
        state->params->pixelData = hostLockBuffer(state);
    else if (state->result == 0)
        state->result = ErrNoMemory;
}

void releaseLentBuffer(ModuleState* state) {
    // Cleared before the early return, so it goes null even when no buffer is held.
    state->params->pixelData = nullptr;
    if (state->bufferId == 0) return;
    hostFreeBuffer(state);
    state->bufferId = 0;
}
