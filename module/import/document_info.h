// The record an open reads the trailer into.
#pragma once

#include "../shell/module_state.h"

// Makes sure documentInfo holds a record (a new one is all zero) and returns
// result: ErrNoMemory when the host has no handle to give, ErrBadParameters for
// a handle whose master pointer is empty, which holds no record to read into.
int16_t ensureDocumentInfo(ModuleState* state);
