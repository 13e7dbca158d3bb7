// The trailer record's field-by-field reads and writes on the host's file: the
// module's one place where the format meets the file calls.
#pragma once

#include "../format/strip_layout.h"
#include "../shell/module_state.h"

// Reads the record from the last 36 bytes of the file into record, tests the
// magic, leaves the file at its start and derives the grid. Failures:
// ErrCannotRead, or SetFPos's own code for the final seek.
void readTrailer(ModuleState* state, StripLayout* record);

// Appends the trailer block at the current file position: zeroRunBytes zero
// bytes built in pixelData (which must hold them), then the record, field by
// field. Failures: FSWrite's code for the zero run (ErrShortWrite when it moved
// fewer bytes than asked), ErrShortWrite for a field.
void writeTrailerBlock(ModuleState* state, const StripLayout* record, int32_t zeroRunBytes);

// Field I/O on params->fileHandle, one kernel call each. A short transfer stores
// ErrShortRead / ErrShortWrite in result; the readers then return 0.
int16_t readBE16(ModuleState* state);
int32_t readBE32(ModuleState* state);
void readBytes(ModuleState* state, void* destination, uint16_t count);
void writeBE16(ModuleState* state, int16_t value);
void writeBE32(ModuleState* state, int32_t value);
void writeBytes(ModuleState* state, const void* source, uint16_t count);
