#pragma once

#include "module_state.h"

enum : int16_t { SelectorAbout = 0, SelectorLast = 16 };

void dispatchSelector(int16_t selector, HostParams* params, ModuleState* state, int16_t* resultOut);
