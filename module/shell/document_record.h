// The StripLayout record that the host keeps in documentInfo.
#pragma once

#include "../format/strip_layout.h"
#include "../include/reelpack/host_params.h"

// The record the handle's master pointer holds now (the host may move it between
// calls, so fetch it anew); null without a handle or with an empty master pointer.
inline StripLayout* documentRecord(const HostParams* params) {
    return params->documentInfo != nullptr ? static_cast<StripLayout*>(*params->documentInfo) : nullptr;
}
