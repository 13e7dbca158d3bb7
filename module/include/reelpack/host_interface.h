// What a host of the module needs, and all it may include: the parameter block
// and the records it points at, the selectors, the result codes, the entry
// point, and the layout record the host keeps with a document with the plan of
// every size and offset of its strip.
#pragma once

#include "../../format/strip_plan.h"
#include "host_params.h"
#include "result_codes.h"

// The steps of the three operations, in the order a host calls them.
enum Selector : int32_t {
    SelAbout = 0,
    SelReadPrepare, SelReadStart, SelReadContinue, SelReadFinish,
    SelSaveCheckPrepare, SelSaveCheckStart, SelSaveCheckContinue, SelSaveCheckFinish,
    SelSizeEstimatePrepare, SelSizeEstimateStart, SelSizeEstimateContinue, SelSizeEstimateFinish,
    SelWritePrepare, SelWriteStart, SelWriteContinue, SelWriteFinish,
};

// The one routine the module exports, under the name its "wx86" property gives.
// A host that loads the DLL finds it there; a native host links it in. For
// SelAbout with an empty data slot, params is an AboutBlock.
extern "C" void ENTRYPOINT1(int16_t selector, HostParams* params, HostSlot* dataSlot, int16_t* resultOut);

// Natively the module has no windows of its own: a native host that links it in
// defines these, and is told what the module's message box (the string it would
// show, and whether it beeps) and its about box would show, and their owner.
void hostShowsMessage(void* ownerWindow, int16_t stringId, bool beep);
void hostShowsAbout(void* ownerWindow);
