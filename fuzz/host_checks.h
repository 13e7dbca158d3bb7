// What must hold after every operation, whatever the input and the faults:
// the host never had to stop the module, no guard byte was overwritten and
// every buffer came back.
#pragma once

#include "test_host.h"

void checkHostAfter(const host::TestHost& h, int16_t result);
