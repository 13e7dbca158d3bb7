// What must hold after every operation, whatever the input and the faults:
// no guard byte was overwritten and every buffer came back. A stop the host
// had to make throws, and an exception that leaves the target is a crash.
#pragma once

#include "host.h"

void checkHostAfter(const host::Host& h);
