/*
 * Forwards each service call to the host's procedure pointers, the support library or the kernel,
 * taking file handle and buffer id from the state. The pointers are called without a null test, so
 * they must be set beforehand.
 */
#include "host_services.h"

#include "hostkit_imports.h"

bool hostAbortRequested(ModuleState* state) {
    // Only the low byte of the answer counts.
    return (state->params->testAbort() & 0xFF) != 0;
}

void hostUpdateProgress(ModuleState* state, int32_t done, int32_t total) {
    state->params->updateProgress(done, total);
}

Handle hostNewHandle(HostParams* params, int32_t size) { return params->newHandle(size); }

int16_t hostMemError() { return MemError(); }

// The host writes the new id straight into state->bufferId; only the low 16 bits of its code are
// kept.
int16_t hostAllocateBuffer(ModuleState* state, int32_t size) {
    return static_cast<int16_t>(state->params->bufferSuite->allocateBuffer(size, &state->bufferId));
}

void* hostLockBuffer(ModuleState* state) {
    return state->params->bufferSuite->lockBuffer(state->bufferId, 1);
}

// Leaves bufferId as it was; releaseBuffer zeroes it afterwards.
void hostFreeBuffer(ModuleState* state) { state->params->bufferSuite->freeBuffer(state->bufferId); }

// Ask this before hostCallback, which does not test the pointer itself.
bool hostHasCallback(ModuleState* state) { return state->params->hostCallback != nullptr; }

void hostCallback(ModuleState* state, int32_t selector, HostSlot* data) {
    state->params->hostCallback(selector, data);
}

int16_t fileSetPos(ModuleState* state, int32_t mode, int32_t offset) {
    return SetFPos(state->params->fileHandle, mode, offset);
}

int16_t fileRead(ModuleState* state, int32_t count, void* buffer, int32_t* moved) {
    *moved = count;
    // The count cell works both ways: bytes wanted going in, bytes moved coming out.
    return FSRead(state->params->fileHandle, moved, buffer);
}

int16_t fileWrite(ModuleState* state, int32_t count, const void* buffer, int32_t* moved) {
    *moved = count;
    return FSWrite(state->params->fileHandle, moved, buffer);
}

bool kernelRead(ModuleState* state, void* buffer, uint16_t count) {
    // A failed call returns 0xFFFFFFFF, which no 16-bit count can equal, so errors and short reads
    // both give false.
    return _lread(state->params->fileHandle, buffer, count) == count;
}

bool kernelWrite(ModuleState* state, const void* buffer, uint16_t count) {
    return _lwrite(state->params->fileHandle, static_cast<const char*>(buffer), count) == count;
}
