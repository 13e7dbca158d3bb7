// Reelpack strip files, and the strip's description as the host keeps it with
// the document (the documentInfo handle).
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
//   20     2   columnGap      ignored, replaced by 10       the grid the save used,
//   22     2   gridRows       ignored, replaced (derived)   as the record holds it
//   24     2   gridColumns    ignored, replaced (derived)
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
// What a strip must keep to be opened or saved is listed in strip_plan.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The trailer's fields in native byte order, 36 bytes.
struct StripLayout {
    uint32_t magic;
    int32_t frameCount;
    uint32_t formatWord;
    int16_t frameWidth;
    int16_t frameHeight;
    int16_t leadingRows;
    uint16_t opaqueShort;
    int16_t columnGap;
    int16_t gridRows;
    int16_t gridColumns;
    uint8_t tailBytes[10];
};

static_assert(sizeof(StripLayout) == 36, "the record is the trailer's 36 bytes");
static_assert(offsetof(StripLayout, columnGap) == 20, "layout");
static_assert(offsetof(StripLayout, tailBytes) == 26, "layout");

enum : uint32_t { StripMagic = 0x5471706Bu };  // "Tqpk", 'T' in the most significant byte

enum : int32_t {
    TrailerRecordBytes = 36,
    TrailerBlockBytesPerColumn = 64,  // the block is 16 rows of four-byte pixels
    MaxGridImageRows = 30000,         // an opened grid column never grows taller than this
    GridColumnGap = 10,
};

// Sets columnGap (10), gridRows and gridColumns from frameCount and the cell
// height, in the grid's 16-bit arithmetic. Where that arithmetic cannot carry
// the values (a cell height outside 1..30000, a column count that wraps in 16
// bits) it divides by nothing and leaves 0 grid columns or rows. planOpenedRecord
// refuses such a strip for its cell before it looks at a grid: for the cell's
// height, or, where the count wraps, for more bytes than 32 bits hold.
void deriveGrid(StripLayout* layout);
