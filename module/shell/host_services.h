// Thin wrappers of every host service. The trailer I/O, import and export code
// reaches the host and the support library only through these; format/ not at all.
#pragma once

#include "module_state.h"

// The block a handle's master pointer holds now; never cached across calls.
inline void* handleBlock(Handle handle) { return *handle; }

bool hostAbortRequested(ModuleState* state);
void hostUpdateProgress(ModuleState* state, int32_t done, int32_t total);
Handle hostNewHandle(HostParams* params, int32_t size);
int16_t hostMemError();

// Buffer suite, on the state's bufferId.
int16_t hostAllocateBuffer(ModuleState* state, int32_t size);
void* hostLockBuffer(ModuleState* state);
void hostFreeBuffer(ModuleState* state);

bool hostHasCallback(ModuleState* state);
void hostCallback(ModuleState* state, int32_t selector, HostSlot* data);

// Support library file calls on params->fileHandle; they return its code. The
// read and the write also tell how many bytes the library moved.
enum : int32_t { SeekFromStart = 0, SeekFromEnd = 2 };
int16_t fileSetPos(ModuleState* state, int32_t mode, int32_t offset);
int16_t fileRead(ModuleState* state, int32_t count, void* buffer, int32_t* moved);
int16_t fileWrite(ModuleState* state, int32_t count, const void* buffer, int32_t* moved);

// Raw kernel calls on the same handle; true when all count bytes moved.
bool kernelRead(ModuleState* state, void* buffer, uint16_t count);
bool kernelWrite(ModuleState* state, const void* buffer, uint16_t count);
