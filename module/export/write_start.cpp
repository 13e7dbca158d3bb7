// Placeholder until this handler is written.
#include "../shell/handlers.h"

void WriteStart(ModuleState*) {}
void WriteFinish(ModuleState*) {}
