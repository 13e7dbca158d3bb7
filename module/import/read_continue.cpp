// Placeholder until this handler is written.
#include "../shell/handlers.h"

void ReadContinue(ModuleState*) {}
