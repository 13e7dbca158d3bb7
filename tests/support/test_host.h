// The module under test, loaded once per test program: the real DLL under
// wine, the linked-in module in native builds.
#pragma once

#include "plugin_host.h"

host::Module& testModule();
