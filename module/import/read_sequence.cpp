// Placeholder until this handler is written.
#include "../shell/handlers.h"

void ReadPrepare(ModuleState*) {}
void ReadStart(ModuleState*) {}
void ReadFinish(ModuleState*) {}
