/*
 * Runs the handler for one selector and hands its result to the host. The selector value is the
 * table index, so handlerTable must keep the order of the Selector enum.
 */
#include "dispatch.h"

#include "../include/reelpack/result_codes.h"
#include "handlers.h"

typedef void (*Handler)(ModuleState*);

static Handler const handlerTable[SelWriteFinish + 1] = {
    About,
    ReadPrepare,        ReadStart,         ReadContinue,         ReadFinish,
    SaveCheckPrepare,   SaveCheckStart,    SaveCheckContinue,    SaveCheckFinish,
    SizeEstimatePrepare, SizeEstimateStart, SizeEstimateContinue, SizeEstimateFinish,
    WritePrepare,       WriteStart,        WriteContinue,        WriteFinish,
};

// Result is cleared first, so a handler that sets nothing reports success. Selector -1 widens to
// 0xFFFFFFFF, above 16, and is refused without running a handler.
void dispatchSelector(int16_t selector, HostParams* params, ModuleState* state, int16_t* resultOut) {
    state->result = 0;
    state->params = params;
    // One unsigned test refuses both negative selectors and those above the table.
    if (static_cast<uint32_t>(static_cast<int32_t>(selector)) > static_cast<uint32_t>(SelWriteFinish))
        state->result = ErrBadParameters;
    else
        handlerTable[selector](state);
    *resultOut = state->result;
}
