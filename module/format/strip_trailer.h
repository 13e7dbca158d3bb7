// Reelpack strip files: the trailer record and its big-endian field I/O.
//
// THE FILE FORMAT
//
// A Reelpack file holds a strip of equally sized frames and has no header:
// everything the module learns about the strip it finds in the last 36 bytes.
// All positions are signed 32-bit byte offsets from the start of the file.
//
//   offset 0                        cell of frame 0
//   offset 1 x cellBytes            cell of frame 1
//   ...                             ... frameCount cells, back to back
//   offset frameCount x cellBytes   trailer block: frameWidth x 64 bytes
//                                   (as many as 16 rows of the strip):
//                                     frameWidth x 64 - 36 bytes of 0 (zero run)
//                                     the 36-byte trailer record, ending the file
//
//   cell height = frameHeight + leadingRows rows
//   cellBytes   = cell height x frameWidth x 4
//
// A cell holds its rows from the top; a row holds frameWidth pixels from left
// to right with no filler; a pixel is four bytes, byte p the 8-bit value of
// image plane p. Cells pass between the file and the host's buffer byte for
// byte: nothing is converted, compressed or reordered, and a frame's own rows
// are never told from its leading rows.
//
// The trailer record, every number big-endian (most significant byte first):
//
//   offset size field         on open                      on save
//    0     4   magic          "Tqpk", 'T' first; compared   as read
//    4     4   frameCount     signed: number of cells       as read
//    8     4   formatWord     opaque, carried               as read
//   12     2   frameWidth     signed, pixels                as read
//   14     2   frameHeight    signed, rows                  as read
//   16     2   leadingRows    signed, rows added per cell   as read
//   18     2   opaqueShort    opaque, carried               as read
//   20     2   columnGap      ignored, replaced by 10       10
//   22     2   gridRows       ignored, replaced (derived)   derived value
//   24     2   gridColumns    ignored, replaced (derived)   derived value
//   26    10   tailBytes      opaque, copied raw            written raw
//
// Every byte but offsets 20 to 25 passes unchanged from an opened file to the
// file saved from it. The reader needs only the record and the cells: it never
// reads the zero run and never compares the file's length with frameCount (the
// host gives no call for the length), so a truncated strip shows only when the
// read of its first incomplete cell fails, and that failure ends the open.
//
// Example: 300 frames of 320 x 240, no leading rows: frameCount 00 00 01 2C,
// frameWidth 01 40, frameHeight 00 F0, leadingRows 00 00; a saved file carries
// 00 0A 00 64 00 03 at offsets 20 to 25 and a trailer block of 20480 bytes.
//
// LIMITS, checked by ReadStart (strip_limits.h) before anything is allocated or
// delivered; a strip beyond any of them is refused with ErrCannotRead:
//
//   frameCount >= 1          0 frames would describe an image of 0 rows, and the
//                            read machine would never complete it.
//   frameWidth >= 1          a frame needs a column; the trailer block of a save
//                            (frameWidth x 64 bytes) must hold the 36-byte record.
//   frameHeight >= 0,        negative rows mean nothing, even when the sum is
//   leadingRows >= 0         positive.
//   1 <= cell height <= 30000  the grid puts at most 30000 / cell height frames in
//                            a grid column; 0 divides by zero and above 30000 no
//                            frame fits at all.
//   cellBytes <= INT32_MAX   byte counts are signed 32-bit values.
//   frameCount x cellBytes <= INT32_MAX  every cell must lie within the signed
//                            32-bit file offsets that SetFPos takes.
//   gridColumns <= 32767 and imageCols <= 32767  the host's image sizes are
//                            signed 16-bit values; a wider grid would wrap.
//   (imageRows <= 30000 follows from the grid itself.)
//
// A frameWidth below 10 in a grid of more than one column opens too: the read
// buffer is then made large enough for the 10-column gap as well.
#pragma once

#include "strip_layout.h"

enum : uint32_t { StripMagic = 0x5471706Bu };  // "Tqpk", 'T' in the most significant byte

enum : int32_t {
    TrailerRecordBytes = 36,
    TrailerBlockBytesPerColumn = 64,  // the block is 16 rows of four-byte pixels
};

// Reads the record from the last 36 bytes of the file into documentInfo (which
// must exist), tests the magic, leaves the file at its start and derives the
// grid. Failures: ErrCannotRead, or SetFPos's own code for the final seek.
void readTrailer(ModuleState* state);

// Appends the trailer block at the current file position, built from the record
// in documentInfo, using pixelData (at least frameWidth x 64 - 36 bytes) for the
// zero run. Failures: FSWrite's code for the zero run, ErrShortWrite for a field;
// ErrBadParameters (nothing written) when there is no record, no buffer, or a
// frameWidth below 1, for which no block can hold the record.
void writeTrailerBlock(ModuleState* state);

// Field I/O on params->fileHandle, one kernel call each. A short transfer stores
// ErrShortRead / ErrShortWrite in result; the readers then return 0.
int16_t readBE16(ModuleState* state);
int32_t readBE32(ModuleState* state);
void readBytes(ModuleState* state, void* destination, uint16_t count);
void writeBE16(ModuleState* state, int16_t value);
void writeBE32(ModuleState* state, int32_t value);
void writeBytes(ModuleState* state, const void* source, uint16_t count);

// Sets count bytes to value; a count of 0 or below sets nothing. The module's
// one byte-filling routine: the DLL has no C runtime, so no memset.
void fillBytes(void* destination, int32_t count, uint8_t value);

// The two big-endian helpers: bytes[0] is the most significant byte.
inline uint32_t loadBE(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}
inline void storeBE(uint8_t* bytes, int count, uint32_t value) {
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}
