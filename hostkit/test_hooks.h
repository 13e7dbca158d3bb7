// The fault plan behind the test hooks, shared by both builds of the library.
#pragma once

#include <stdint.h>

#include "hostkit_test_hooks.h"

struct CallFault {
    int32_t kind;    // HostkitFaultKind
    int16_t code;    // returned by a faulted support-library call
};

// Counts one call of that kind and says what fault, if any, it gets.
CallFault nextCallFault(int32_t callKind);
int16_t currentMemError();

// Support-library codes for what the file itself refuses.
enum : int16_t { HostkitIoError = -36, HostkitEndOfFile = -39, HostkitBadPosition = -40 };
