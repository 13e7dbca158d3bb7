// The write machine: bands in frame order, the grid walk, the 16-bit limits,
// and the file that results.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "export_save.h"
#include "shell/result_codes.h"

namespace {

using saving::callThrough;
using saving::prepareSave;
using saving::Rect;
using saving::sameSequence;

int64_t fileLength(const std::string& path) { return static_cast<int64_t>(std::filesystem::file_size(path)); }

std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

// Two frames of 4 x 40, bands of 16 rows after the host refused 40 and 20, call
// by call, then the 1536-byte file field by field.
TEST(WriteContinue, TwoFramesInSixteenRowBands) {
    const strip::Trailer t = strip::trailer(2, 4, 40);
    const host::Document doc = saving::openedDocument(t);
    host::Host h(testModule());
    h.faults.maxBufferBytes = 256;
    strip::TempFiles tmp;
    const std::string path = tmp.path("out.rpk");
    prepareSave(h, doc, path);
    ASSERT_EQ(callThrough(h, host::SelSaveCheckPrepare, host::SelWriteStart), 0);

    struct Step { int64_t bytes; Rect next; Rect cell; int16_t frame; int32_t done; };
    const Step steps[] = {
        {256, {16, 0, 32, 4}, {0, 0, 40, 4}, 0, 0},
        {256, {32, 0, 40, 4}, {0, 0, 40, 4}, 0, 0},
        {128, {40, 0, 56, 4}, {40, 0, 80, 4}, 1, 1},
        {256, {56, 0, 72, 4}, {40, 0, 80, 4}, 1, 1},
        {256, {72, 0, 80, 4}, {40, 0, 80, 4}, 1, 1},
        {128 + 256, {0, 0, 0, 0}, {40, 0, 80, 4}, 2, 2},
    };
    int64_t length = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(h.log.progress.size() + 1);
        std::string why;
        ASSERT_TRUE(h.givePiece(doc, &why)) << why;
        ASSERT_EQ(h.call(host::SelWriteContinue), 0);
        EXPECT_EQ(fileLength(path) - length, step.bytes);
        length = fileLength(path);
        EXPECT_EQ(saving::rectOf(h.params().area), step.next);
        EXPECT_EQ(saving::rectOf(h.state()->cellArea), step.cell);
        EXPECT_EQ(h.state()->writeFrame, step.frame);
        EXPECT_EQ(h.log.progress.back(), std::make_pair(step.done, 2));
    }
    EXPECT_EQ(h.params().pixelData, nullptr);
    EXPECT_EQ(h.call(host::SelWriteFinish), 0);
    EXPECT_EQ(h.buffersHeld(), 0);
    h.closeFile();

    const std::vector<uint8_t> file = strip::readFile(path);
    ASSERT_EQ(file.size(), 1536u);
    EXPECT_EQ(slice(file, 0, 640), strip::cellContent(t, 0));
    EXPECT_EQ(slice(file, 640, 640), strip::cellContent(t, 1));
    EXPECT_EQ(slice(file, 1280, 220), std::vector<uint8_t>(220, 0));
    const std::vector<uint8_t> record = {
        'T', 'q', 'p', 'k',              // magic
        0x00, 0x00, 0x00, 0x02,          // frameCount
        0xA1, 0xB2, 0xC3, 0xD4,          // formatWord, carried
        0x00, 0x04, 0x00, 0x28, 0x00, 0x00,  // frameWidth, frameHeight, leadingRows
        0xBE, 0xEF,                      // opaqueShort, carried
        0x00, 0x0A, 0x00, 0x02, 0x00, 0x01,  // columnGap, gridRows, gridColumns
        0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69,  // tailBytes
    };
    EXPECT_EQ(slice(file, 1500, 36), record);
}

// The full-size strip of 300 frames of 320 x 240: one whole cell per call, the
// frames along the grid rows, the gap columns never named. The pixels do not
// matter here, so the host does not fill the bands.
TEST(WriteContinue, ThreeHundredFramesWalkTheGridByRows) {
    const strip::Trailer t = strip::trailer(300, 320, 240);
    host::Host h(testModule());
    strip::TempFiles tmp;
    const std::string path = tmp.path("out.rpk");
    prepareSave(h, saving::openedDocument(t, false), path);
    ASSERT_EQ(callThrough(h, host::SelSaveCheckPrepare, host::SelWriteStart), 0);
    EXPECT_EQ(h.log.allocations, std::vector<int32_t>{307200});
    while (h.params().pixelData != nullptr) ASSERT_EQ(h.call(host::SelWriteContinue), 0);
    h.call(host::SelWriteFinish);
    h.closeFile();

    const std::vector<Rect> bands = saving::namedBands(h.log);
    ASSERT_EQ(bands.size(), 300u);
    EXPECT_EQ(bands[0], (Rect{0, 0, 240, 320}));
    EXPECT_EQ(bands[1], (Rect{0, 330, 240, 650}));
    EXPECT_EQ(bands[2], (Rect{0, 660, 240, 980}));
    EXPECT_EQ(bands[3], (Rect{240, 0, 480, 320}));
    EXPECT_EQ(bands[299], (Rect{23760, 660, 24000, 980}));
    EXPECT_TRUE(sameSequence(bands, saving::expectedBands(t, 240)));
    EXPECT_EQ(h.log.progress.size(), 300u);
    EXPECT_EQ(h.log.progress.back(), std::make_pair(300, 300));

    ASSERT_EQ(fileLength(path), 92180480);
    std::ifstream in(path, std::ios::binary);
    in.seekg(300 * 307200);
    std::vector<uint8_t> block(20480);
    in.read(reinterpret_cast<char*>(block.data()), block.size());
    EXPECT_EQ(slice(block, 0, 20444), std::vector<uint8_t>(20444, 0));
    const auto record = strip::encodeTrailer(saving::withSavedGrid(t));
    EXPECT_EQ(slice(block, 20444, 36), std::vector<uint8_t>(record.begin(), record.end()));
}

// Whole saves through the host, compared with the strip that the format
// defines: every byte of the file, every band named, every progress report.
TEST(WriteContinue, SavesEveryCellInFrameOrderWhateverTheBand) {
    struct Case {
        const char* what;
        strip::Trailer t;
        int32_t maxBufferBytes;
        int32_t bandRows;
    };
    const Case cases[] = {
        {"one frame: the trailer in the same call", strip::trailer(1, 3, 5), saving::NoLimit, 5},
        {"751 frames: the last alone in its grid row", strip::trailer(751, 4, 40), 256, 16},
        {"leading rows and a blank cell, whole cells", strip::trailer(3, 5, 11990, 10), saving::NoLimit, 12000},
        {"the same in bands of 6000", strip::trailer(3, 5, 11990, 10), 120000, 6000},
        {"the same in bands of 187, the last cut", strip::trailer(3, 5, 11990, 10), 3740, 187},
        {"the same in bands of 16", strip::trailer(3, 5, 11990, 10), 320, 16},
        {"a cell of whole bands", strip::trailer(2, 2, 64), 256, 32},
        {"a cell of 29999 rows in bands of 14999", strip::trailer(1, 1, 29999), 59996, 14999},
        {"a cell of 29999 rows in bands of 7499", strip::trailer(1, 1, 29999), 29996, 7499},
        {"a second cell ending at row 29998, bands of 7499", strip::trailer(2, 1, 14999), 29996, 7499},
        {"five cells of 30000 rows side by side", strip::trailer(5, 1, 29000, 1000), 119999, 15000},
        {"a frame 32767 columns wide", strip::trailer(1, 32767, 1), saving::NoLimit, 1},
        {"32767 frames", strip::trailer(32767, 1, 1), saving::NoLimit, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Host h(testModule());
        h.faults.maxBufferBytes = c.maxBufferBytes;
        strip::TempFiles tmp;
        const std::string path = tmp.path("out.rpk");
        ASSERT_EQ(h.save(saving::openedDocument(c.t), path), 0) << h.hostError;
        EXPECT_EQ(h.state()->bandRows, c.bandRows);
        EXPECT_TRUE(sameSequence(strip::readFile(path), saving::savedFile(c.t)));
        EXPECT_TRUE(sameSequence(saving::namedBands(h.log), saving::expectedBands(c.t, c.bandRows)));
        EXPECT_TRUE(sameSequence(h.log.progress, saving::expectedProgress(c.t, c.bandRows)));
        EXPECT_EQ(h.buffersHeld(), 0);
        EXPECT_TRUE(h.guardsIntact());
    }
}

// The count of a band comes from the host's area; the module writes no more
// rows than its buffer holds, and nothing once the save is over.
TEST(WriteContinue, RefusesABandItCannotWriteFromItsBuffer) {
    const strip::Trailer t = strip::trailer(2, 4, 40);
    const host::Document doc = saving::openedDocument(t);
    struct Case { const char* what; int bandsFirst; void (*change)(HostParams&); int64_t length; };
    const Case cases[] = {
        {"an area grown past the band", 0, [](HostParams& p) { p.area.bottom = 17; }, 0},
        {"an area turned upside down", 1, [](HostParams& p) { p.area.bottom = p.area.top - 1; }, 256},
        {"a call after the last", 6, [](HostParams&) {}, 1536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Host h(testModule());
        h.faults.maxBufferBytes = 256;
        strip::TempFiles tmp;
        const std::string path = tmp.path("out.rpk");
        prepareSave(h, doc, path);
        ASSERT_EQ(callThrough(h, host::SelSaveCheckPrepare, host::SelWriteStart), 0);
        std::string why;
        for (int i = 0; i < c.bandsFirst; ++i) {
            ASSERT_TRUE(h.givePiece(doc, &why)) << why;
            ASSERT_EQ(h.call(host::SelWriteContinue), 0);
        }
        c.change(h.params());
        const ModuleState before = *h.state();
        const size_t reports = h.log.progress.size();
        EXPECT_EQ(h.call(host::SelWriteContinue), ErrBadParameters);
        EXPECT_EQ(fileLength(path), c.length);
        EXPECT_EQ(h.state()->writeFrame, before.writeFrame);
        EXPECT_EQ(saving::rectOf(h.state()->cellArea), saving::rectOf(before.cellArea));
        EXPECT_EQ(h.log.progress.size(), reports);
        h.call(host::SelWriteFinish);
    }
}

}  // namespace
