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

// Moves up to wanted bytes with the platform's file calls, sets *moved, and
// tells whether the calls succeeded.
typedef bool (*MoveBytes)(int32_t fileHandle, void* buffer, int32_t wanted, bool writing, int32_t* moved);

// One FSRead or FSWrite of *count bytes through move, with the armed fault
// applied; the count moved is written back, as the real library does.
int16_t supportTransfer(int32_t fileHandle, int32_t* count, void* buffer, bool writing, MoveBytes move);

// Keeps the system's reason of a support-library call that the system refused.
void keepSystemFailure(int32_t code, bool writing);

// Support-library codes for what the file itself refuses.
enum : int16_t { HostkitIoError = -36, HostkitEndOfFile = -39, HostkitBadPosition = -40 };
