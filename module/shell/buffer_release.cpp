/*
 * Drops the host's pixel pointer and frees the held buffer; zeroing bufferId makes a repeated call
 * free nothing.
 */
#include "buffer_release.h"

#include "host_services.h"

void releaseBuffer(ModuleState* state) {
    state->params->pixelData = nullptr;
    if (state->bufferId == 0) return;
    hostFreeBuffer(state);
    state->bufferId = 0;
}
