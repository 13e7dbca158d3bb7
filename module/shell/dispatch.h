#pragma once

#include "module_state.h"
#include "../include/reelpack/host_interface.h"

void dispatchSelector(int16_t selector, HostParams* params, ModuleState* state, int16_t* resultOut);
