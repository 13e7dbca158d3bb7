// The record that carries an operation from one host call to the next. The host
// keeps it in a handle in its data slot; the module never frees it.
#pragma once

#include "host_params.h"

struct ModuleState {
    HostParams* params;   // refreshed by every call
    int16_t result;       // cleared by every call
    int32_t bufferId;     // 0 = no buffer held
    int16_t readPhase;    // 0 cell, 1 gap, 2 done
    int16_t writeFrame;
    int32_t bufferBytes;
    int16_t rowsLeft;
    int16_t colsLeft;
    AreaRect cellArea;
    int16_t colPitch;
    int16_t rowPitch;
    int16_t bandRows;
};

static_assert(sizeof(ModuleState) == 40, "the host is asked for exactly 40 bytes");
static_assert(offsetof(ModuleState, cellArea) == 24, "layout");
static_assert(offsetof(ModuleState, bandRows) == 36, "layout");

enum : int16_t { ReadPhaseCell = 0, ReadPhaseGap = 1, ReadPhaseDone = 2 };
