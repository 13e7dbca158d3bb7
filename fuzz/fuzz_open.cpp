// libFuzzer target: a whole open of a strip file through the stand-in host.
//
// Input: three fault knob bytes (fault_knobs.h), a stretch byte, then the file.
// Stretch 0 leaves the file as given; s > 0 inserts zero bytes before its last
// 36 so that the cells its trailer claims end s - 1 bytes short of their full
// length, which makes strips of several grid columns cheap to give.
//
// After every run the host had no reason to stop the module, no guard was hit
// and no buffer is held. An open that succeeds must have described the grid
// image its trailer implies, left that layout record, and delivered the file's
// bytes into the first cells, the last frame and the last cell (0xBF in the
// first gap, zeros in a blank cell), and sent the cell pitch the host takes.
#include <algorithm>
#include <cstdint>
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

constexpr size_t HeaderBytes = FaultKnobBytes + 1;
constexpr size_t RecordBytes = 36;
constexpr int64_t MaxHoleBytes = 2 << 20;
constexpr int32_t MaxStretchedFrames = 4096;  // bounds the number of pieces of a stretched open
constexpr int64_t MaxImageBytes = 4 << 20;    // the host holds the whole image and copies it byte by byte

FileImage fileFor(const uint8_t* data, size_t size, uint8_t stretch) {
    FileImage file;
    if (stretch == 0 || size < RecordBytes) {
        file.head.assign(data, data + size);
        return file;
    }
    file.head.assign(data, data + size - RecordBytes);
    file.tail.assign(data + size - RecordBytes, data + size);
    const strip::Trailer t = trailerFromFile(file.tail.data());
    const int64_t cellBytes = strip::cellBytes(t);
    if (t.frameCount < 1 || t.frameCount > MaxStretchedFrames || cellBytes <= 0) return file;
    const int64_t hole = t.frameCount * cellBytes - (stretch - 1) - static_cast<int64_t>(file.head.size());
    if (hole > 0 && hole <= MaxHoleBytes) file.holeBytes = hole;
    return file;
}

strip::Trailer trailerOf(const FileImage& file) {
    uint8_t record[RecordBytes];
    require(file.copy(file.size() - RecordBytes, RecordBytes, record), "an open succeeded on a file without a trailer");
    const strip::Trailer t = trailerFromFile(record);
    const int32_t height = strip::cellHeight(t);
    require(height >= 1 && height <= 30000 && t.frameWidth >= 1 && t.frameCount >= 0,
            "an open succeeded on a strip whose cells have no sound size");
    return t;
}

void checkDescription(const host::Document& doc, const strip::Trailer& t) {
    const strip::Grid g = strip::expectedGrid(t);
    if (doc.colorMode != 3 || doc.bitDepth != 8 || doc.planeCount != 4 || doc.rows != g.imageRows ||
        doc.cols != g.imageCols)
        fail("the image described is " + std::to_string(doc.cols) + " x " + std::to_string(doc.rows) +
             ", the grid of its trailer is " + std::to_string(g.imageCols) + " x " + std::to_string(g.imageRows));
    require(doc.documentInfo == openedLayout(t, int16_t(g.rows), int16_t(g.columns)),
            "the layout record differs from the trailer with its derived grid");
}

void checkPixels(const host::Document& doc, const FileImage& file, const strip::Trailer& t) {
    const strip::Grid g = strip::expectedGrid(t);
    const int64_t cellBytes = strip::cellBytes(t);
    std::vector<uint8_t> expected(static_cast<size_t>(cellBytes));
    for (int64_t k : sampleCells(t.frameCount, g.rows * g.columns)) {
        std::fill(expected.begin(), expected.end(), 0);
        if (k < t.frameCount && !file.copy(k * cellBytes, cellBytes, expected.data()))
            fail("an open succeeded though the file ends inside frame " + std::to_string(k));
        if (!cellHolds(doc, t, g, k, expected.data()))
            fail("cell " + std::to_string(k) + " does not hold " + (k < t.frameCount ? "its frame" : "zeros"));
    }
    if (g.columns > 1) {
        const std::vector<uint8_t> gap(static_cast<size_t>(strip::cellHeight(t)) * 40, 0xBF);
        require(areaHolds(doc, 0, t.frameWidth, strip::cellHeight(t), 10, gap.data()), "the first gap is not 0xBF");
    }
}

void checkPitch(const host::Document& doc, const host::TestHost& h, const strip::Trailer& t) {
    const host::Faults& f = h.faults;
    if (!f.provideCallback || !f.offerSetPitch) {
        require(!doc.cellPitch, "the cell pitch went to a host that does not take it");
        return;
    }
    require(doc.cellPitch.has_value(), "the cell pitch never reached a host that takes it");
    const strip::Grid g = strip::expectedGrid(t);
    const auto fixed = [](int64_t v) { return static_cast<Fixed16>(static_cast<uint32_t>(v) << 16); };
    const Fixed16 vertical = g.rows > 1 ? fixed(strip::cellHeight(t)) : f.offerGetPitch ? h.hostPitch[0] : 0;
    const Fixed16 horizontal = g.columns > 1 ? fixed(g.colPitch) : f.offerGetPitch ? h.hostPitch[1] : 0;
    if ((*doc.cellPitch)[0] != vertical || (*doc.cellPitch)[1] != horizontal)
        fail("the cell pitch sent is " + std::to_string((*doc.cellPitch)[0]) + ", " +
             std::to_string((*doc.cellPitch)[1]) + "; expected " + std::to_string(vertical) + ", " +
             std::to_string(horizontal));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<host::Module> module = host::Module::load("");
    static const std::string path = scratchPath("open.rpk");
    if (size < HeaderBytes) return 0;
    const FileImage file = fileFor(data + HeaderBytes, size - HeaderBytes, data[FaultKnobBytes]);
    file.write(path);

    host::TestHost h(*module);
    applyFaultKnobs(data, h.faults);
    // The start alone first: the host would hold an image of any size the
    // module describes, and only a small one is worth the memory.
    host::Document probe;
    int16_t result = h.describe(path, probe);
    checkHostAfter(h);
    if (result != 0) return 0;
    const strip::Trailer t = trailerOf(file);
    checkDescription(probe, t);
    if (int64_t(probe.rows) * probe.cols * 4 > MaxImageBytes) return 0;

    host::Document doc;
    result = h.open(path, doc);
    checkHostAfter(h);
    // A grant without an id leaves the module no buffer to deliver into: the
    // open ends after its start with an image of zeros.
    if (result != 0 || h.faults.noIdOnSuccess) return 0;
    checkDescription(doc, t);
    checkPixels(doc, file, t);
    checkPitch(doc, h, t);
    return 0;
}
