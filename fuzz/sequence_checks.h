// What must hold after every call of the sequence target, whatever came
// before it: no byte outside what the host lent was touched, the host's own
// fields are as it left them, what the module stored in the slot, the record
// field and pixelData came from the host, the result cell was written exactly
// when it must be, and a finish selector gave back every buffer its operation
// was lent.
#pragma once

#include "sequence_host.h"

void checkCall(const SequenceHost& host, const CallOutcome& call);
