// Makes the changes a step asks for (sequence_steps.h) in what the host will
// pass with its next call.
#pragma once

#include "sequence_host.h"
#include "sequence_steps.h"

struct HostFiles {
    int32_t strip;   // the strip the input chose, read only
    int32_t output;  // empty at the start of every input
};

void applyChanges(SequenceHost& host, const Step& step, uint8_t stripIndex, const HostFiles& files);
