// The module under test, loaded once per test program: the real DLL under
// wine, the linked-in module in native builds.
#pragma once

#include "host.h"
#include "host_error.h"
#include "image_window.h"

host::Module& testModule();
