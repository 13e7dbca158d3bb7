/*
 * Translates between input bytes and Steps. StepReader consumes a selector, a mask and then only
 * the arguments the mask calls for, and encodeSteps emits them in the same order and widths. A
 * change to one side needs the same change on the other, or the bytes after it shift.
 */
#include "sequence_steps.h"

uint8_t StepReader::byte() { return at_ < end_ ? *at_++ : 0; }

int16_t StepReader::int16() {
    // The low byte is read in a statement of its own, because the order of two byte() calls within
    // one expression is not fixed. Bytes 34 12 give 0x1234.
    const uint16_t low = byte();
    return static_cast<int16_t>(low | uint16_t(byte()) << 8);
}

int32_t StepReader::int32() {
    // Going through uint16_t stops a negative low half from spreading its sign upwards: FF FF 01
    // 00 gives 0x0001FFFF.
    const uint32_t low = static_cast<uint16_t>(int16());
    return static_cast<int32_t>(low | uint32_t(static_cast<uint16_t>(int16())) << 16);
}

Step StepReader::step() {
    Step s;
    s.selector = byte() % SelectorCodes;
    s.changes = byte();
    if (s.changes & ChangeRecord) {
        s.record = byte() % RecordChoices;
        if (s.record == RecordEdited) {
            // The 36-byte record holds 18 fields of 16 bits, so the index stays inside it.
            s.editField = byte() % 18;
            s.editValue = int16();
        } else if (s.record == RecordOther) {
            s.otherStrip = byte();
        }
    }
    if (s.changes & ChangeHandles) s.handles = byte();
    if (s.changes & ChangeFile) s.file = byte() % FileChoices;
    if (s.changes & ChangeImage) {
        s.image = byte() % ImageChoices;
        if (s.image == ImageGiven)
            for (int16_t& v : s.description) v = int16();
    }
    if (s.changes & ChangeArea) {
        s.area = byte() % AreaChoices;
        if (s.area == AreaGiven)
            for (int16_t& v : s.rect) v = int16();
    }
    if (s.changes & ChangeRowStride) s.rowStride = int32();
    if (s.changes & ChangePixelData) s.pixels = byte() % PixelChoices;
    if (s.changes & ChangeFaults) {
        s.faults.kind = byte();
        s.faults.n = byte();
        s.faults.v = byte();
    }
    return s;
}

namespace {
void put16(std::vector<uint8_t>& out, int16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}
}  // namespace

// Values are written unreduced, so a choice or field index survives the round trip only if it is
// below the modulus step() applies. Fields whose mask bit is clear are dropped and read back as
// defaults.
std::vector<uint8_t> encodeSteps(uint8_t strip, const std::vector<Step>& steps) {
    std::vector<uint8_t> out{strip};
    for (const Step& s : steps) {
        out.push_back(s.selector);
        out.push_back(s.changes);
        if (s.changes & ChangeRecord) {
            out.push_back(s.record);
            if (s.record == RecordEdited) {
                out.push_back(s.editField);
                put16(out, s.editValue);
            } else if (s.record == RecordOther) {
                out.push_back(s.otherStrip);
            }
        }
        if (s.changes & ChangeHandles) out.push_back(s.handles);
        if (s.changes & ChangeFile) out.push_back(s.file);
        if (s.changes & ChangeImage) {
            out.push_back(s.image);
            if (s.image == ImageGiven)
                for (int16_t v : s.description) put16(out, v);
        }
        if (s.changes & ChangeArea) {
            out.push_back(s.area);
            if (s.area == AreaGiven)
                for (int16_t v : s.rect) put16(out, v);
        }
        if (s.changes & ChangeRowStride) {
            put16(out, static_cast<int16_t>(s.rowStride));
            put16(out, static_cast<int16_t>(static_cast<uint32_t>(s.rowStride) >> 16));
        }
        if (s.changes & ChangePixelData) out.push_back(s.pixels);
        if (s.changes & ChangeFaults) {
            out.push_back(s.faults.kind);
            out.push_back(s.faults.n);
            out.push_back(s.faults.v);
        }
    }
    return out;
}
