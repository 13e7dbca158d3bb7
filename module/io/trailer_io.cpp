/*
 * Moves the trailer record between the host's file and a StripLayout, one big-endian field per
 * kernel call. The field helpers set state->result only on failure and never clear it, so it must
 * be 0 before the first field, and the record routines test it after each one. Reading seeks from
 * the end of the file, while writing appends at the current position.
 */
#include "trailer_io.h"

#include "../format/byte_helpers.h"
#include "../include/reelpack/result_codes.h"
#include "../shell/host_services.h"

// One kernel read of a big-endian number of size bytes; 0 after a short read.
static uint32_t readNumber(ModuleState* state, uint16_t size) {
    // Four bytes bound the size; the callers pass 2 or 4.
    uint8_t bytes[4];
    if (!kernelRead(state, bytes, size)) {
        state->result = ErrShortRead;
        return 0;
    }
    return loadBE(bytes, size);
}

// The cast brings back the sign: bytes FF FE load as 0xFFFE and return -2.
int16_t readBE16(ModuleState* state) { return static_cast<int16_t>(readNumber(state, 2)); }

int32_t readBE32(ModuleState* state) { return static_cast<int32_t>(readNumber(state, 4)); }

void readBytes(ModuleState* state, void* destination, uint16_t count) {
    if (!kernelRead(state, destination, count)) state->result = ErrShortRead;
}

void writeBE16(ModuleState* state, int16_t value) {
    uint8_t bytes[2];
    storeBE(bytes, 2, static_cast<uint16_t>(value));
    if (!kernelWrite(state, bytes, 2)) state->result = ErrShortWrite;
}

void writeBE32(ModuleState* state, int32_t value) {
    uint8_t bytes[4];
    storeBE(bytes, 4, static_cast<uint32_t>(value));
    if (!kernelWrite(state, bytes, 4)) state->result = ErrShortWrite;
}

void writeBytes(ModuleState* state, const void* source, uint16_t count) {
    if (!kernelWrite(state, source, count)) state->result = ErrShortWrite;
}

namespace {
// After each trailer field: a short read reaches the host as ErrCannotRead.
bool fieldFailed(ModuleState* state) {
    // Also turns ErrShortRead, which must not leave the module, into ErrCannotRead.
    if (state->result == 0) return false;
    state->result = ErrCannotRead;
    return true;
}
}  // namespace

void readTrailer(ModuleState* state, StripLayout* layout) {
    // Storing the seek's code also clears any older result, which fieldFailed would otherwise take
    // for a failed field.
    state->result = fileSetPos(state, SeekFromEnd, -TrailerRecordBytes);
    if (state->result != 0) {
        state->result = ErrCannotRead;
        return;
    }
    // Each value goes into the record as soon as it is read, so that a short
    // field leaves the fields before it as read and the ones after untouched.
    layout->magic = static_cast<uint32_t>(readBE32(state));
    if (fieldFailed(state)) return;
    layout->frameCount = readBE32(state);
    if (fieldFailed(state)) return;
    layout->formatWord = static_cast<uint32_t>(readBE32(state));
    if (fieldFailed(state)) return;
    // The order of this table is the order of the fields in the file, and must match the one in
    // writeTrailerBlock.
    int16_t* const shorts[7] = {
        &layout->frameWidth, &layout->frameHeight, &layout->leadingRows,
        reinterpret_cast<int16_t*>(&layout->opaqueShort), &layout->columnGap, &layout->gridRows,
        &layout->gridColumns,
    };
    for (int i = 0; i < 7; ++i) {
        *shorts[i] = readBE16(state);
        if (fieldFailed(state)) return;
    }
    readBytes(state, layout->tailBytes, sizeof(layout->tailBytes));
    if (fieldFailed(state)) return;

    // By now the fields are already stored, so after a mismatch the layout holds what was read and
    // a caller must go by result.
    if (layout->magic != StripMagic) {
        state->result = ErrCannotRead;
        return;
    }
    state->result = fileSetPos(state, SeekFromStart, 0);  // the library's own code, not mapped
    if (state->result != 0) return;
    // Reached only with a matching magic and the file back at its start.
    deriveGrid(layout);
}

void writeTrailerBlock(ModuleState* state, const StripLayout* layout, int32_t zeroRunBytes) {
    void* const buffer = state->params->pixelData;
    // The pixel buffer doubles as the source of the zero run, so whatever pixels it held are lost.
    fillBytes(buffer, zeroRunBytes, 0);
    int32_t moved = 0;
    state->result = fileWrite(state, zeroRunBytes, buffer, &moved);
    // The library's own code takes precedence; the count matters only when it reported success.
    if (state->result == 0 && moved != zeroRunBytes) state->result = ErrShortWrite;
    if (state->result != 0) return;

    // Stop at the first failed field, since a later write would land at the wrong offset.
    writeBE32(state, static_cast<int32_t>(layout->magic));
    if (state->result != 0) return;
    writeBE32(state, layout->frameCount);
    if (state->result != 0) return;
    writeBE32(state, static_cast<int32_t>(layout->formatWord));
    if (state->result != 0) return;
    const int16_t shorts[7] = {
        layout->frameWidth, layout->frameHeight,  layout->leadingRows, static_cast<int16_t>(layout->opaqueShort),
        layout->columnGap,  layout->gridRows,     layout->gridColumns,
    };
    for (int i = 0; i < 7; ++i) {
        writeBE16(state, shorts[i]);
        if (state->result != 0) return;
    }
    writeBytes(state, layout->tailBytes, sizeof(layout->tailBytes));
}
