// One handler per selector. Each takes the state alone and leaves its outcome
// in state->result.
#pragma once

#include "module_state.h"

void About(ModuleState* state);

void ReadPrepare(ModuleState* state);
void ReadStart(ModuleState* state);
void ReadContinue(ModuleState* state);
void ReadFinish(ModuleState* state);

void SaveCheckPrepare(ModuleState* state);
void SaveCheckStart(ModuleState* state);
void SaveCheckContinue(ModuleState* state);
void SaveCheckFinish(ModuleState* state);
void SizeEstimatePrepare(ModuleState* state);
void SizeEstimateStart(ModuleState* state);
void SizeEstimateContinue(ModuleState* state);
void SizeEstimateFinish(ModuleState* state);
void WritePrepare(ModuleState* state);
void WriteStart(ModuleState* state);
void WriteContinue(ModuleState* state);
void WriteFinish(ModuleState* state);
