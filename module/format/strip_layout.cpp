#include "strip_layout.h"

#include "../shell/host_services.h"
#include "../shell/result_codes.h"
#include "checked_math.h"
#include "strip_limits.h"
#include "strip_trailer.h"

int16_t ensureDocumentInfo(ModuleState* state) {
    HostParams* params = state->params;
    if (params->documentInfo != nullptr) return state->result;
    params->documentInfo = hostNewHandle(params, sizeof(StripLayout));
    if (params->documentInfo == nullptr) {
        state->result = ErrNoMemory;
        return ErrNoMemory;
    }
    fillBytes(layoutOf(state), sizeof(StripLayout), 0);  // the host does not clear it
    return state->result;
}

void deriveGrid(StripLayout* layout) {
    layout->columnGap = GridColumnGap;
    const int32_t cellHeight = static_cast<int32_t>(layout->frameHeight) + layout->leadingRows;
    // A cell height outside 1..30000 would divide by 0, or by a capacity of 0.
    // Such a record gets a grid of no columns, which every later check refuses.
    const int16_t capacity = cellHeight >= 1 ? wrap16(MaxGridImageRows / cellHeight) : 0;
    if (layout->frameCount > capacity) {
        if (capacity < 1) {
            layout->gridColumns = 0;
            layout->gridRows = 0;
            return;
        }
        layout->gridColumns = wrap16(ceilDiv(layout->frameCount, capacity));
        if (layout->gridColumns < 1) {  // the count wrapped in 16 bits
            layout->gridRows = 0;
            return;
        }
        layout->gridRows = wrap16(ceilDiv(layout->frameCount, layout->gridColumns));
    } else {
        layout->gridRows = wrap16(layout->frameCount);
        layout->gridColumns = 1;
    }
}

int16_t gridImageCols(const StripLayout* layout) {
    return wrap16(wrap16((layout->gridColumns - 1) * layout->columnGap) +
                  wrap16(layout->frameWidth * layout->gridColumns));
}

int16_t gridImageRows(const StripLayout* layout) {
    return wrap16(wrap16(layout->frameHeight + layout->leadingRows) * layout->gridRows);
}

void checkGeometry(ModuleState* state) {
    const HostParams* params = state->params;
    // No record, or one that no open can have left (a host that kept it badly),
    // would make the save write outside its image.
    StripPlan plan;
    if (params->documentInfo == nullptr || *params->documentInfo == nullptr ||
        !stripRecordIsSound(layoutOf(state), &plan)) {
        state->result = ErrBadParameters;
        return;
    }
    const StripLayout* layout = layoutOf(state);
    if (params->colorMode != 3 || params->bitDepth != 8 || params->planeCount != 4 ||
        params->imageCols != gridImageCols(layout) || params->imageRows != gridImageRows(layout))
        state->result = ResultGeometryChanged;
}
