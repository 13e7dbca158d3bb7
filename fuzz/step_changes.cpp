/*
 * Applies one Step to the host before its call. The order matters because later changes read the
 * results of earlier ones: the image can be derived from the record just given, and the
 * whole-image area from the sizes just set. Parts whose bit is clear keep what earlier steps or
 * the module left, except the faults, which are set anew each time.
 */
#include "step_changes.h"

#include <cstring>

#include "sequence_strips.h"
#include "strip_record.h"

namespace {

void changeRecord(SequenceHost& host, const Step& s, uint8_t stripIndex) {
    std::array<uint8_t, 36> record{};
    switch (s.record) {
    case RecordNone: host.params().documentInfo = nullptr; return;
    case RecordNullMaster: host.giveNullMasterRecord(); return;
    case RecordZeros: break;
    case RecordSound: record = openedRecord(sequenceStrip(stripIndex)); break;
    case RecordEdited:
        record = openedRecord(sequenceStrip(stripIndex));
        // The field index must be below 18, as StepReader ensures. Index 3 replaces bytes 6 and 7,
        // and index 17 the last two.
        std::memcpy(record.data() + 2 * s.editField, &s.editValue, sizeof s.editValue);
        break;
    case RecordOther: record = openedRecord(sequenceStrip(s.otherStrip)); break;
    }
    host.giveRecord(record.data());
}

void changeHandles(SequenceHost& host, uint8_t moves) {
    Handle record = host.params().documentInfo;
    // The state must move before the slot is emptied, which would lose its handle. Likewise the
    // record moves before its master is nulled, since moveBlock ignores a null master.
    if (moves & MoveState) host.moveBlock(reinterpret_cast<Handle>(host.slot()));
    if (moves & MoveRecord) host.moveBlock(record);
    if (moves & EmptySlot) host.emptySlot();
    if (moves & NullRecordMaster) host.nullMasterPointer(record);
}

// The image of the grid the record holds, in the host's 16-bit sizes; none
// without a record to read.
void describeRecordImage(HostParams& p) {
    // Without a readable record the previous image description stays in place.
    if (p.documentInfo == nullptr || *p.documentInfo == nullptr) return;
    std::array<uint8_t, 36> record;
    std::memcpy(record.data(), *p.documentInfo, record.size());
    const strip::Trailer t = trailerFromRecord(record);
    p.imageRows = static_cast<int16_t>(strip::cellHeight(t) * t.gridRows);
    // Gaps lie only between columns: 2 columns of width 2 with a gap of 4 make 4 + 4 = 8. The cast
    // keeps 16 bits, so an edited record can yield a negative or wrapped size.
    p.imageCols = static_cast<int16_t>((t.gridColumns - 1) * t.columnGap + t.frameWidth * t.gridColumns);
    p.colorMode = 3;
    p.bitDepth = 8;
    p.planeCount = 4;
}

void changeImage(HostParams& p, const Step& s) {
    switch (s.image) {
    case ImageOfRecord: describeRecordImage(p); return;
    case ImageGiven:
        p.imageRows = s.description[0];
        p.imageCols = s.description[1];
        p.colorMode = s.description[2];
        p.bitDepth = s.description[3];
        p.planeCount = s.description[4];
        return;
    case ImageZeros: p.imageRows = p.imageCols = p.colorMode = p.bitDepth = p.planeCount = 0; return;
    }
}

void changeArea(HostParams& p, const Step& s) {
    switch (s.area) {
    case AreaEmpty: p.area = AreaRect{0, 0, 0, 0}; return;
    case AreaGiven: p.area = AreaRect{s.rect[0], s.rect[1], s.rect[2], s.rect[3]}; return;
    // Uses the sizes now in the block, even if this step did not set them.
    case AreaWholeImage: p.area = AreaRect{0, 0, p.imageRows, p.imageCols}; return;
    }
}

void* chosenPixels(SequenceHost& host, uint8_t choice) {
    switch (choice) {
    case PixelsStray: return host.strayBuffer();
    case PixelsLastLent: return host.lastLentBuffer();
    default: return nullptr;
    }
}

}  // namespace

void applyChanges(SequenceHost& host, const Step& s, uint8_t stripIndex, const HostFiles& files) {
    HostParams& p = host.params();
    if (s.changes & ChangeRecord) changeRecord(host, s, stripIndex);
    if (s.changes & ChangeHandles) changeHandles(host, s.handles);
    if (s.changes & ChangeFile) host.setFileHandle(s.file == FileStrip ? files.strip : s.file == FileOutput ? files.output : -1);
    if (s.changes & ChangeImage) changeImage(p, s);
    if (s.changes & ChangeArea) changeArea(p, s);
    if (s.changes & ChangeRowStride) p.rowStride = s.rowStride;
    if (s.changes & ChangePixelData) p.pixelData = chosenPixels(host, s.pixels);
    // Runs even without the bit: default faults then disarm those of the previous step and restart
    // the counters. It also rewrites the host's own fields.
    host.armFaults(s.changes & ChangeFaults ? s.faults : StepFaults{});
}
