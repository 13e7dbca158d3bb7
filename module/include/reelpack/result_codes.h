// Result codes the module hands back to the host; host codes pass through unchanged.
#pragma once

#include <stdint.h>

enum ResultCode : int16_t {
    ResultOk = 0,
    ResultGeometryChanged = 1,
    ErrShortRead = -19,  // never leaves the module
    ErrShortWrite = -20,
    ErrNoMemory = -108,
    ErrCancelled = -128,
    ErrBadParameters = -30500,
    ErrCannotRead = -30501,
};
