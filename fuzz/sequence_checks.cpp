/*
 * Compares the before and after values of one CallOutcome with what the host recorded during the
 * call, and reports each broken rule through fail with the selector and result in front. It must
 * run before the host's next call or fault change, which replace those records.
 */
#include "sequence_checks.h"

#include <cstdio>
#include <string>

#include "invariant.h"

namespace {

std::string named(const CallOutcome& call) {
    char text[80];
    std::snprintf(text, sizeof text, "selector %d (slot 0x%08x), result %d: ", int16_t(call.selectorSlot),
                  static_cast<unsigned>(call.selectorSlot), call.result);
    return text;
}
}  // namespace

void checkCall(const SequenceHost& host, const CallOutcome& call) {
    const int16_t selector = static_cast<int16_t>(call.selectorSlot);
    if (!host.memoryIntact()) fail(named(call) + "the module wrote outside the memory the host lent");
    if (!host.hostFieldsIntact()) fail(named(call) + "the module changed a field or block that is the host's");

    const bool aboutWithoutState = selector == SelAbout && call.slotBefore == 0;
    if (aboutWithoutState && call.resultWritten) fail(named(call) + "About without a state wrote the result cell");
    if (!aboutWithoutState && !call.resultWritten) fail(named(call) + "the call left the result cell unwritten");

    // A slot may only go from 0 to a new handle; once set, a change back to 0 fails too.
    if (call.slotAfter != call.slotBefore &&
        (call.slotBefore != 0 || !host.madeByNewHandleThisCall(reinterpret_cast<Handle>(call.slotAfter))))
        fail(named(call) + "the data slot holds something newHandle did not just give");
    // Unlike the slot, a record already present may be replaced, but not by null, which is never
    // among the handles made.
    if (call.recordAfter != call.recordBefore && !host.madeByNewHandleThisCall(call.recordAfter))
        fail(named(call) + "documentInfo holds something newHandle did not just give");
    if (call.pixelsAfter != call.pixelsBefore && call.pixelsAfter != nullptr &&
        !host.isLentBufferStart(call.pixelsAfter))
        fail(named(call) + "pixelData points at no buffer the host lent");

    // Buffers are counted by the slot value at the time of lending, so an empty slot names no
    // operation to ask about.
    if ((selector == SelReadFinish || selector == SelWriteFinish) && call.slotAfter != 0) {
        const int held = host.buffersHeldFor(call.slotAfter);
        if (held != 0) fail(named(call) + std::to_string(held) + " buffers lent to this operation never came back");
    }
}
