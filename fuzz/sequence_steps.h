// The input of the sequence target: which strip the host holds, then steps,
// each one selector call (or a run of continue calls) after changes to what the
// host passes. Missing bytes read as 0, and every byte value means something.
//
//   byte 0: the strip (sequence_strips.h), modulo the table
//   each step: a selector code, a change mask, then the arguments of every set
//   bit, in bit order, which is also the order the changes are made in:
//     bit 0 documentInfo, 1 byte mod 6: 0 none; 1 a handle whose master pointer
//           is null; 2 a record of zeros; 3 the strip's record as its open
//           leaves it; 4 that record with one 16-bit field replaced (3 more
//           bytes: field index mod 18, value); 5 another strip's record (1 more
//           byte: its index)
//     bit 1 handles, 1 byte: bit 0 moves the state's block, bit 1 the record's
//           block; bit 2 empties the data slot (a new operation); bit 3 nulls
//           the record handle's master pointer in place
//     bit 2 fileHandle, 1 byte mod 3: the strip file (read only), the output
//           file, no file at all
//     bit 3 image description, 1 byte mod 3: 0 the image of the record's grid;
//           1 rows, cols, colorMode, bitDepth, planeCount (10 more bytes); 2 zeros
//     bit 4 area, 1 byte mod 3: 0 empty; 1 top, left, bottom, right (8 more
//           bytes); 2 the whole image described
//     bit 5 rowStride, 4 bytes
//     bit 6 pixelData, 1 byte mod 3: null; a stray buffer of the host's, as
//           large as any it lends; the buffer lent last and still held
//     bit 7 host faults for this step, 3 bytes (StepFaults)
//   Selector codes, mod 24: 0-16 the selectors (0 with the about block); 17,
//   -1, -32768 and 32767 in the low half of the slot; 3 with the upper half of
//   the slot set; ReadContinue or WriteContinue again and again, up to
//   MaxRepeats calls, until one fails or leaves pixelData null.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

enum SelectorCode : uint8_t {
    CodeSelector17 = 17,
    CodeMinusOne,
    CodeMostNegative,
    CodeMostPositive,
    CodeUpperHalfSet,
    CodeReadLoop,
    CodeWriteLoop,
    SelectorCodes
};
constexpr int MaxRepeats = 512;

enum ChangeBit : uint8_t {
    ChangeRecord = 1,
    ChangeHandles = 2,
    ChangeFile = 4,
    ChangeImage = 8,
    ChangeArea = 16,
    ChangeRowStride = 32,
    ChangePixelData = 64,
    ChangeFaults = 128,
};

enum RecordChoice : uint8_t { RecordNone, RecordNullMaster, RecordZeros, RecordSound, RecordEdited, RecordOther, RecordChoices };
enum HandleMove : uint8_t { MoveState = 1, MoveRecord = 2, EmptySlot = 4, NullRecordMaster = 8 };
enum FileChoice : uint8_t { FileStrip, FileOutput, FileNone, FileChoices };
enum ImageChoice : uint8_t { ImageOfRecord, ImageGiven, ImageZeros, ImageChoices };
enum AreaChoice : uint8_t { AreaEmpty, AreaGiven, AreaWholeImage, AreaChoices };
enum PixelChoice : uint8_t { PixelsNull, PixelsStray, PixelsLastLent, PixelChoices };

// Host faults for the calls of one step; N counts within the step, from 1.
//   kind, bits 0-2: 0 none; 1 the Nth testAbort answers 1 + v for an even v,
//     v x 256 (low byte 0: no cancel) for an odd one; 2 the Nth allocateBuffer
//     is refused with -108 (v bit 1: with 1), v bit 0 with an id all the same;
//     3 the Nth FSRead/FSWrite/SetFPos fails (v bit 0 clear) or comes up short
//     (set), with -36 (v bit 1: with 1), or (v bit 2) FSRead/FSWrite come up
//     short and report success, the count telling; 4 the same for
//     _lread/_lwrite, whose count alone tells (v bit 2 no matter); 5
//     allocateBuffer grants without an id; 6 the Nth newHandle returns 0,
//     MemError then says v - 128; 7 every buffer above (N x 256 + v) x 16
//     bytes is refused
//   kind, bits 3-5: hostCallback, selector 12, selector 13 withheld
struct StepFaults {
    uint8_t kind = 0, n = 0, v = 0;
};

struct Step {
    uint8_t selector = 0;
    uint8_t changes = 0;
    uint8_t record = RecordNone;
    uint8_t editField = 0;
    int16_t editValue = 0;
    uint8_t otherStrip = 0;
    uint8_t handles = 0;
    uint8_t file = FileStrip;
    uint8_t image = ImageOfRecord;
    std::array<int16_t, 5> description{};  // rows, cols, colorMode, bitDepth, planeCount
    uint8_t area = AreaEmpty;
    std::array<int16_t, 4> rect{};         // top, left, bottom, right
    int32_t rowStride = 0;
    uint8_t pixels = PixelsNull;
    StepFaults faults;
};

class StepReader {
public:
    StepReader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
    bool done() const { return at_ >= end_; }
    uint8_t byte();
    int16_t int16();
    int32_t int32();
    Step step();

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

// The bytes that StepReader reads back as these steps, after the strip byte.
std::vector<uint8_t> encodeSteps(uint8_t strip, const std::vector<Step>& steps);
