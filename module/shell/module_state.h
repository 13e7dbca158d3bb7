// The record that carries an operation from one host call to the next. The host
// keeps it in a handle in its data slot; the module never frees it.
#pragma once

#include "../include/reelpack/host_params.h"

struct ModuleState {
    HostParams* params;   // refreshed by every call
    int16_t result;       // cleared by every call
    int32_t bufferId;     // 0 = no buffer held
    int16_t readPhase;    // a ReadPhase
    int16_t writeFrame;   // SaveNotUnderWay until a WriteStart succeeds
    int32_t bufferBytes;
    int16_t rowsLeft;     // open: grid rows still to deliver; save: rows of the cell still to write
    int16_t colsLeft;
    AreaRect cellArea;
    int16_t colPitch;
    int16_t rowPitch;
    int16_t bandRows;
};

#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(ModuleState) == 40, "the host is asked for exactly 40 bytes");
static_assert(offsetof(ModuleState, cellArea) == 24, "layout");
static_assert(offsetof(ModuleState, bandRows) == 36, "layout");
#endif

// The read machine's states. NotStarted marks a state on which no ReadStart has
// succeeded since the last one (or a WriteStart) began: a ReadContinue then
// refuses. (A fresh state holds 0, but with no buffer, which it refuses too.)
enum ReadPhase : int16_t { ReadPhaseNotStarted = -1, ReadPhaseCell = 0, ReadPhaseGap = 1, ReadPhaseDone = 2 };

// writeFrame while no save is under way: until a WriteStart succeeds, after a
// ReadStart began, and after a partial band the file cannot be put back for.
// A WriteContinue then refuses.
enum : int16_t { SaveNotUnderWay = -1 };
