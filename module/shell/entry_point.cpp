// The one routine the host calls, once for every step of an operation.
#include "../include/reelpack/result_codes.h"
#include "../resources/messages.h"
#include "dispatch.h"
#include "handlers.h"
#include "host_services.h"

static ModuleState* stateOf(HostSlot* dataSlot) {
    return static_cast<ModuleState*>(handleBlock(reinterpret_cast<Handle>(*dataSlot)));
}

static void clearState(ModuleState* state) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(state);
    for (uint32_t i = 0; i < sizeof(ModuleState); ++i) bytes[i] = 0;
}

extern "C" void ENTRYPOINT1(int16_t selector, HostParams* params, HostSlot* dataSlot, int16_t* resultOut) {
    // Without its block, its slot or its result cell a call cannot be carried out;
    // refuse it where the host can see that.
    if (params == nullptr || dataSlot == nullptr || resultOut == nullptr) {
        if (resultOut != nullptr) *resultOut = ErrBadParameters;
        return;
    }
    if (*dataSlot == 0) {
        if (selector == SelAbout) {
            // No operation has begun: show the box and leave the host's result cell alone.
            showAboutBox(reinterpret_cast<const AboutBlock*>(params));
            return;
        }
        if (params->newHandle == nullptr) {
            *resultOut = ErrBadParameters;
            return;
        }
        Handle handle = hostNewHandle(params, sizeof(ModuleState));
        *dataSlot = reinterpret_cast<HostSlot>(handle);
        if (handle == nullptr) {
            int16_t code = hostMemError();
            // A host that reports no code would otherwise see success for a call that did nothing.
            *resultOut = code != 0 ? code : static_cast<int16_t>(ErrNoMemory);
            return;
        }
        clearState(stateOf(dataSlot));
    }
    dispatchSelector(selector, params, stateOf(dataSlot), resultOut);
    if (*resultOut == ResultGeometryChanged) showMessage(stateOf(dataSlot), StringGeometryChanged, 0);
}

void About(ModuleState* state) {
    showAboutBox(reinterpret_cast<const AboutBlock*>(state->params));
}
