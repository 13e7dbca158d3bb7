#pragma once

#include <windows.h>

// The module's instance handle, stored at process attach; every resource load uses it.
extern HINSTANCE hInstance;
