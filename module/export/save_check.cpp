// Placeholder until this handler is written.
#include "../shell/handlers.h"

void SaveCheckPrepare(ModuleState*) {}
void SaveCheckStart(ModuleState*) {}
void SaveCheckContinue(ModuleState*) {}
void SaveCheckFinish(ModuleState*) {}
void SizeEstimatePrepare(ModuleState*) {}
void SizeEstimateStart(ModuleState*) {}
void SizeEstimateContinue(ModuleState*) {}
void SizeEstimateFinish(ModuleState*) {}
void WritePrepare(ModuleState*) {}
