/*
 * Declares the call that runs one selector's handler and reports its result.
 */
#pragma once

#include "../include/reelpack/host_interface.h"
#include "module_state.h"

void dispatchSelector(int16_t selector, HostParams* params, ModuleState* state, int16_t* resultOut);
