#include "document_info.h"

#include "../format/byte_helpers.h"
#include "../include/reelpack/result_codes.h"
#include "../shell/document_record.h"
#include "../shell/host_services.h"

int16_t ensureDocumentInfo(ModuleState* state) {
    HostParams* params = state->params;
    if (params->documentInfo != nullptr) {
        // A handle the host emptied is the host's to replace, not the module's.
        if (documentRecord(params) == nullptr) state->result = ErrBadParameters;
        return state->result;
    }
    params->documentInfo = hostNewHandle(params, sizeof(StripLayout));
    if (params->documentInfo == nullptr) {
        state->result = ErrNoMemory;
        return ErrNoMemory;
    }
    fillBytes(documentRecord(params), sizeof(StripLayout), 0);  // the host does not clear it
    return state->result;
}
