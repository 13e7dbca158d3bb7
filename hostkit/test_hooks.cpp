/*
 * Decides call by call whether an armed fault applies, and carries out support transfers
 * accordingly. Arming stores a window of calls and restarts its counter; nextCallFault advances
 * the counter and tests it against the window; supportTransfer turns the answer into a failed,
 * halved or plain move. The state is global and lasts until it is set again or taken.
 */
#include "test_hooks.h"

namespace {
struct FaultPlan {
    int32_t nthCall = 0;
    int32_t count = 0;
    int32_t faultKind = HostkitFaultNone;
    int16_t errorCode = 0;
    int32_t calls = 0;
};
FaultPlan plans[2];
int16_t memErrorCode = -108;
int32_t failureCode = 0, failureWasWrite = 0;

// Any kind other than the kernel one lands on the support plan.
FaultPlan* planFor(int32_t callKind) {
    return callKind == HostkitCallKernel ? &plans[1] : &plans[0];
}
}  // namespace

extern "C" void HostkitSetFault(int32_t callKind, int32_t nthCall, int32_t faultKind, int16_t errorCode) {
    HostkitSetFaultRun(callKind, nthCall, 1, faultKind, errorCode);
}

extern "C" void HostkitSetFaultRun(int32_t callKind, int32_t nthCall, int32_t count, int32_t faultKind,
                                   int16_t errorCode) {
    FaultPlan* plan = planFor(callKind);
    plan->nthCall = nthCall;
    plan->count = count;
    plan->faultKind = faultKind;
    plan->errorCode = errorCode;
    plan->calls = 0;
}

extern "C" int32_t HostkitCallCount(int32_t callKind) { return planFor(callKind)->calls; }

extern "C" void HostkitSetMemError(int16_t code) { memErrorCode = code; }

CallFault nextCallFault(int32_t callKind) {
    FaultPlan* plan = planFor(callKind);
    ++plan->calls;
    // With nthCall 3 and count 2, calls 3 and 4 fault and call 5 passes again.
    if (plan->nthCall == 0 || plan->calls < plan->nthCall || plan->calls >= plan->nthCall + plan->count)
        return CallFault{HostkitFaultNone, 0};
    return CallFault{plan->faultKind, plan->errorCode};
}

int16_t currentMemError() { return memErrorCode; }

void keepSystemFailure(int32_t code, bool writing) {
    failureCode = code;
    failureWasWrite = writing;
}

extern "C" int32_t HostkitTakeSystemFailure(int32_t* wasWrite) {
    const int32_t code = failureCode;
    *wasWrite = failureWasWrite;
    // Cleared after the copies are made, so each failure is reported once.
    failureCode = failureWasWrite = 0;
    return code;
}

int16_t supportTransfer(int32_t fileHandle, int32_t* count, void* buffer, bool writing, MoveBytes move) {
    CallFault fault = nextCallFault(HostkitCallSupport);
    if (fault.kind == HostkitFaultFail) { *count = 0; return fault.code; }
    // A short transfer moves half, at least one byte fewer than asked.
    const bool halved = fault.kind == HostkitFaultShort || fault.kind == HostkitFaultQuietlyShort;
    // A count of 5 becomes 2, and 1 becomes 0. A negative count is refused below unless a short
    // fault has already made it 0.
    int32_t wanted = halved ? (*count > 0 ? *count / 2 : 0) : *count;
    if (wanted < 0) { *count = 0; return HostkitIoError; }
    int32_t moved = 0;
    const bool ok = move(fileHandle, buffer, wanted, writing, &moved);
    // Compared with the caller's count before the next line overwrites it.
    const bool complete = ok && moved == *count;
    *count = moved;
    // An armed short fault decides the result even when the system refused the move.
    if (fault.kind == HostkitFaultShort) return fault.code;
    if (fault.kind == HostkitFaultQuietlyShort) return 0;
    if (!ok) return HostkitIoError;
    return complete ? 0 : writing ? HostkitIoError : HostkitEndOfFile;
}
