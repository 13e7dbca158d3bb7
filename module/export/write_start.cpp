// The start and the finish of a write: the band buffer and its release.
#include "../format/strip_layout.h"
#include "../shell/buffer_release.h"
#include "../shell/handlers.h"
#include "../shell/host_services.h"
#include "../shell/result_codes.h"
#include "save_geometry.h"
#include "write_continue.h"

namespace {
// A whole cell first, then half as many rows after each refusal, down to the
// floor. Returns the band height of the last request; its code is the result.
// An id that a refused request still left is a buffer too: it goes back before
// the next request overwrites the id.
int16_t requestBandBuffer(ModuleState* state, int16_t cellHeight) {
    const int16_t frameWidth = layoutOf(state)->frameWidth;
    int16_t bandHeight = cellHeight < BandFloorRows ? static_cast<int16_t>(BandFloorRows) : cellHeight;
    for (;;) {
        releaseBuffer(state);
        int32_t bytes = 0;
        // A size beyond 32 bits is one the host could never lend.
        state->result = ErrNoMemory;
        if (pixelBlockBytes(bandHeight, frameWidth, &bytes)) {
            state->bufferBytes = bytes;
            state->result = hostAllocateBuffer(state, bytes);
        }
        if (state->result == 0 || bandHeight <= BandFloorRows) return bandHeight;
        bandHeight = static_cast<int16_t>(bandHeight >> 1);
        if (bandHeight < BandFloorRows) bandHeight = BandFloorRows;
    }
}
}  // namespace

void WriteStart(ModuleState* state) {
    checkSaveTarget(state);
    if (state->result != 0) return;
    HostParams* params = state->params;
    const StripLayout* layout = layoutOf(state);
    // The file's own byte order: four bytes per pixel in plane order, rows back to back.
    params->planeStride = 1;
    params->firstPlane = 0;
    params->lastPlane = 3;
    params->pixelStride = 4;
    params->rowStride = static_cast<int32_t>(layout->frameWidth) * 4;  // at most 131068

    // 1 to 30000 once the save check has passed.
    const int16_t cellHeight = static_cast<int16_t>(layout->frameHeight + layout->leadingRows);
    const int16_t bandHeight = requestBandBuffer(state, cellHeight);
    state->bandRows = cellHeight < bandHeight ? cellHeight : bandHeight;
    state->writeFrame = 0;
    nameFrameBand(state, 0);
    if (state->bufferId != 0)
        params->pixelData = hostLockBuffer(state);
    else if (state->result == 0)
        // A grant without a buffer would end the save at once, nothing written, as a success.
        state->result = ErrNoMemory;
}

void WriteFinish(ModuleState* state) { releaseBuffer(state); }
