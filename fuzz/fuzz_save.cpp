// libFuzzer target: a whole save of a document through the stand-in host.
//
// Input, missing bytes read as 0:
//   0-35   the layout record the document keeps (native byte order)
//   36-45  the image: rows, columns, colour mode, bit depth, plane count (int16)
//   46     flags: bit 0 puts into the record the grid its frames derive (10,
//          grid rows, grid columns), bit 1 gives the image that grid's size,
//          bit 2 leaves the document without a record
//   47-49  fault knobs (fault_knobs.h)
//
// After every run the host had no reason to stop the module, no guard was hit
// and no buffer is held. A save that succeeds must have had a record and an
// image fitting each other, and written exactly the cells and the trailer
// block: its length, the trailer record, and the image's bytes in the first
// frames and the last.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fault_knobs.h"
#include "file_image.h"
#include "grid_cells.h"
#include "host_checks.h"
#include "invariant.h"
#include "layout_bytes.h"
#include "scratch_file.h"
#include "strip_builder.h"
#include "strip_record.h"
#include "test_host.h"

namespace {

constexpr size_t RecordBytes = 36, ImageOffset = 36, FlagsOffset = 46, KnobsOffset = 47;
constexpr size_t InputBytes = KnobsOffset + FaultKnobBytes;
constexpr int64_t MaxImageBytes = 8 << 20;
enum : uint8_t { DeriveGrid = 1, GridSize = 2, NoRecord = 4 };

// Pixels that tell every byte from its neighbours, made once.
const std::vector<uint8_t>& pattern() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(static_cast<size_t>(MaxImageBytes));
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 0x9E3779B1u) >> 24);
        return b;
    }();
    return bytes;
}

bool cellsSound(const strip::Trailer& t) {
    const int32_t height = strip::cellHeight(t);
    return height >= 1 && height <= 30000 && t.frameWidth >= 1 && t.frameCount >= 1;
}

// The grid as the record gives it, which is where a save takes the frames from.
strip::Grid recordGrid(const strip::Trailer& t) {
    strip::Grid g;
    g.columns = t.gridColumns;
    g.rows = t.gridRows;
    g.colPitch = int64_t(t.frameWidth) + t.columnGap;
    g.imageCols = int16_t((t.gridColumns - 1) * t.columnGap + t.frameWidth * t.gridColumns);
    g.imageRows = int16_t(strip::cellHeight(t) * t.gridRows);
    return g;
}

// record: the bytes of the document's layout record.
void checkSaved(const host::Document& doc, const std::array<uint8_t, RecordBytes>& record, const std::string& path) {
    require(doc.documentInfo.has_value(), "a save succeeded for a document without a layout record");
    const strip::Trailer t = trailerFromRecord(record);
    require(cellsSound(t) && t.gridColumns >= 1, "a save succeeded for a layout with no sound cells");
    const strip::Grid g = recordGrid(t);
    require(doc.colorMode == 3 && doc.bitDepth == 8 && doc.planeCount == 4 && doc.rows == g.imageRows &&
                doc.cols == g.imageCols,
            "a save succeeded for an image that does not fit its layout");

    FileImage file;
    file.head = strip::readFile(path);
    const int64_t cellBytes = strip::cellBytes(t);
    const int64_t length = t.frameCount * cellBytes + int64_t(t.frameWidth) * 64;
    if (file.size() != length)
        fail("the saved file holds " + std::to_string(file.size()) + " bytes instead of " + std::to_string(length));
    const auto trailer = strip::encodeTrailer(t);
    require(std::memcmp(file.head.data() + length - RecordBytes, trailer.data(), RecordBytes) == 0,
            "the saved trailer record differs from the layout");
    std::vector<uint8_t> cell(static_cast<size_t>(cellBytes));
    for (int64_t k : sampleCells(t.frameCount, t.frameCount)) {
        file.copy(k * cellBytes, cellBytes, cell.data());
        if (!cellHolds(doc, t, g, k, cell.data()))
            fail("frame " + std::to_string(k) + " of the saved file is not the image's cell");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<host::Module> module = host::Module::load("");
    static const std::string path = scratchPath("save.rpk");
    uint8_t in[InputBytes] = {};
    std::memcpy(in, data, size < InputBytes ? size : InputBytes);

    std::array<uint8_t, RecordBytes> record;
    std::memcpy(record.data(), in, RecordBytes);
    int16_t image[5];
    std::memcpy(image, in + ImageOffset, sizeof image);
    const uint8_t flags = in[FlagsOffset];

    const strip::Trailer t = trailerFromRecord(record);
    if (cellsSound(t)) {
        const strip::Grid g = strip::expectedGrid(t);
        if (flags & DeriveGrid) {
            const int16_t grid[3] = {10, int16_t(g.rows), int16_t(g.columns)};
            std::memcpy(record.data() + 20, grid, sizeof grid);
        }
        if (flags & GridSize) {
            image[0] = int16_t(g.imageRows);
            image[1] = int16_t(g.imageCols);
        }
    }

    host::Document doc;
    doc.rows = image[0];
    doc.cols = image[1];
    doc.colorMode = image[2];
    doc.bitDepth = image[3];
    doc.planeCount = image[4];
    if (!(flags & NoRecord)) doc.documentInfo = layoutOfBytes(record);
    if (doc.rows > 0 && doc.cols > 0 && doc.planeCount > 0) {
        const int64_t bytes = int64_t(doc.rows) * doc.cols * std::max<int16_t>(doc.planeCount, 4);
        if (bytes > MaxImageBytes) return 0;
        const std::vector<uint8_t>& p = pattern();
        doc.pixels.assign(p.begin(), p.begin() + static_cast<ptrdiff_t>(bytes));
    }

    host::TestHost h(*module);
    applyFaultKnobs(in + KnobsOffset, h.faults);
    const int16_t result = h.save(doc, path);
    checkHostAfter(h);
    if (result == 0) checkSaved(doc, record, path);
    return 0;
}
