// The write machine: bands in frame order, the grid walk, the 16-bit limits,
// and the file that results.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "export_save.h"
#include "strip_cases.h"
#include "window_watcher.h"
#include "shell/result_codes.h"

namespace {

using saving::Layout;
using saving::Rect;
using saving::sameSequence;
using steps::Session;

// Runs saves band by band and compares the file, the areas the module names, its state and its
// progress reports with values worked out from the format. WriteStart names the first area and
// lends a buffer; each WriteContinue writes that band and names the next, until a null pixelData
// ends the loop and WriteFinish returns the buffer. The first tests trace single calls, the
// parameterised Save runs whole files, and the last group disturbs the order or the shared state
// and expects a refusal that leaves the file as it was.
int64_t fileLength(const std::string& path) { return static_cast<int64_t>(std::filesystem::file_size(path)); }

// The range is not checked: from + count must not exceed the size, which is why callers assert the
// file's length first.
std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

// Two frames of 4 x 40, bands of 16 rows after the host refused 40 and 20, call
// by call, then the 1536-byte file field by field.
TEST(WriteContinue, TwoFramesInSixteenRowBands) {
    const strip::Trailer t = strip::trailer(2, 4, 40);
    const host::Document doc = saving::openedDocument(t);
    Session s;
    host::Host& h = s.h;
    const std::string& path = s.path;
    // A row is 4 pixels of 4 bytes. 40 rows need 640 bytes and 20 need 320, both over the limit,
    // so the 16-row floor of 256 bytes is what gets granted.
    h.faults.maxBufferBytes = 256;
    ASSERT_EQ(s.startSave(doc), 0);

    struct Step { int64_t bytes; Rect next; Rect cell; int16_t frame; int32_t done; };
    // Each row holds what one call leaves behind: bytes added, the area for the next call, the
    // cell it lies in, the current frame and the frames done. A 40-row cell splits into 16 + 16 +
    // 8 rows, so its last band is 8 * 16 = 128 bytes. The final call adds the 256-byte trailer
    // block as well, empties the area and leaves the frame equal to the frame count.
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
        // The host has to fill the named area before every call, because WriteContinue writes
        // whatever the buffer holds at that moment.
        ASSERT_TRUE(h.givePiece(doc, &why)) << why;
        ASSERT_EQ(h.call(host::SelWriteContinue), 0);
        // Measured while the file is still open, so the bytes must have reached it by the time the
        // call returns.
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
    // The trailer block is 16 rows of 16 bytes. The 36-byte record sits at its end, which leaves
    // 256 - 36 = 220 zero bytes in front and puts the record at 1500.
    EXPECT_EQ(slice(file, 1280, 220), std::vector<uint8_t>(220, 0));
    // Numbers are stored with the high byte first, so 0x00, 0x28 is a height of 40. The bytes are
    // spelled out here instead of being encoded by a helper, so a mistake shared with the encoder
    // would show.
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
    Session s;
    host::Host& h = s.h;
    const std::string& path = s.path;
    ASSERT_EQ(s.startSave(saving::openedDocument(t, false)), 0);
    EXPECT_EQ(h.log.allocations, std::vector<int32_t>{307200});
    while (h.params().pixelData != nullptr) ASSERT_EQ(h.call(host::SelWriteContinue), 0);
    h.call(host::SelWriteFinish);
    h.closeFile();

    const std::vector<Rect> bands = saving::namedBands(h.log);
    ASSERT_EQ(bands.size(), 300u);
    // Frame n lies in grid row n / 3 and column n % 3, and columns start 320 + 10 apart. Frame 299
    // is in row 99, column 2, so its top is 99 * 240 = 23760 and its left edge 660.
    EXPECT_EQ(bands[0], (Rect{0, 0, 240, 320}));
    EXPECT_EQ(bands[1], (Rect{0, 330, 240, 650}));
    EXPECT_EQ(bands[2], (Rect{0, 660, 240, 980}));
    EXPECT_EQ(bands[3], (Rect{240, 0, 480, 320}));
    EXPECT_EQ(bands[299], (Rect{23760, 660, 24000, 980}));
    EXPECT_TRUE(sameSequence(bands, saving::expectedBands(t, 240)));
    EXPECT_EQ(h.log.progress.size(), 300u);
    EXPECT_EQ(h.log.progress.back(), std::make_pair(300, 300));

    // 300 cells of 307200 bytes make 92160000, and the trailer block adds 16 rows of 1280 bytes,
    // 20480.
    ASSERT_EQ(fileLength(path), 92180480);
    std::ifstream in(path, std::ios::binary);
    // Skips the cells, which were never filled, and reads only the trailer block.
    in.seekg(300 * 307200);
    std::vector<uint8_t> block(20480);
    in.read(reinterpret_cast<char*>(block.data()), block.size());
    EXPECT_EQ(slice(block, 0, 20444), std::vector<uint8_t>(20444, 0));
    const auto record = strip::encodeTrailer(saving::withSavedGrid(t));
    EXPECT_EQ(slice(block, 20444, 36), std::vector<uint8_t>(record.begin(), record.end()));
}

// Whole saves through the host, compared with the strip that the format
// defines: every byte of the file, every band named, every progress report.
// A record that holds another grid than the derived one is saved by that grid.
struct SaveCase {
    const char* name;
    strip::Trailer t;
    int32_t maxBufferBytes;
    int32_t bandRows;
    // When false, the grid field below is ignored and the grid is derived from the trailer, so
    // those cases leave it empty.
    bool storedGrid;
    Layout grid;
};

class Save : public ::testing::TestWithParam<SaveCase> {};

TEST_P(Save, EveryCellInFrameOrderWhateverTheBandAndTheGrid) {
    const SaveCase& c = GetParam();
    // The same grid builds the document and all the expected values, so a module that derived its
    // own would fail on every stored grid that differs.
    const Layout grid = c.storedGrid ? c.grid : saving::derivedLayout(c.t);
    host::Host h(testModule());
    h.faults.maxBufferBytes = c.maxBufferBytes;
    strip::TempFiles tmp;
    const std::string path = tmp.path("out.rpk");
    ASSERT_EQ(h.save(saving::documentOf(c.t, grid), path), 0);
    EXPECT_EQ(h.state()->bandRows, c.bandRows);
    EXPECT_TRUE(sameSequence(strip::readFile(path), saving::savedFile(c.t, grid)));
    EXPECT_TRUE(sameSequence(saving::namedBands(h.log), saving::expectedBands(c.t, c.bandRows, grid)));
    EXPECT_TRUE(sameSequence(h.log.progress, saving::expectedProgress(c.t, c.bandRows)));
    EXPECT_EQ(h.buffersHeld(), 0);
    EXPECT_TRUE(h.guardsIntact());
}

// Limits are chosen to land on uneven halves. With 20 bytes a row, 3740 bytes admit 187 rows,
// reached from 12000 by 6000, 3000, 1500, 750 and 375; 64 such bands leave a last one of 32 rows.
// 29999 rows halve to 14999 and 7499, and four bands of 7499 leave 3. The limit of 119999 is one
// byte short of a 30000-row cell, so that cell is halved once.
const SaveCase saveCases[] = {
    {"OneFrameTrailerInTheSameCall", strip::trailer(1, 3, 5), saving::NoLimit, 5, false, {}},
    {"LastFrameAloneInItsGridRow", strip::trailer(751, 4, 40), 256, 16, false, {}},
    {"LeadingRowsBlankCellWholeCells", strip::trailer(3, 5, 11990, 10), saving::NoLimit, 12000, false, {}},
    {"BandsOf6000", strip::trailer(3, 5, 11990, 10), 120000, 6000, false, {}},
    {"BandsOf187LastCut", strip::trailer(3, 5, 11990, 10), 3740, 187, false, {}},
    {"BandsOf16", strip::trailer(3, 5, 11990, 10), 320, 16, false, {}},
    {"CellOfWholeBands", strip::trailer(2, 2, 64), 256, 32, false, {}},
    {"Cell29999RowsBandsOf14999", strip::trailer(1, 1, 29999), 59996, 14999, false, {}},
    {"Cell29999RowsBandsOf7499", strip::trailer(1, 1, 29999), 29996, 7499, false, {}},
    {"SecondCellEndsAtRow29998", strip::trailer(2, 1, 14999), 29996, 7499, false, {}},
    {"FiveCells30000RowsSideBySide", strip::trailer(5, 1, 29000, 1000), 119999, 15000, false, {}},
    {"Frame32767ColumnsWide", strip::trailer(1, 32767, 1), saving::NoLimit, 1, false, {}},
    {"Frames32767", strip::trailer(32767, 1, 1), saving::NoLimit, 1, false, {}},
    {"StoredMoreColumns", strip::trailer(7, 3, 20), saving::NoLimit, 20, true, {10, 2, 4}},
    {"StoredOneRow", strip::trailer(3, 1, 12000), saving::NoLimit, 12000, true, {10, 1, 3}},
    {"StoredSpareGridRows", strip::trailer(5, 4, 6, 1), saving::NoLimit, 7, true, {10, 4, 2}},
    {"StoredAnotherGap", strip::trailer(5, 4, 40), 256, 16, true, {3, 2, 3}},
    {"StoredNoGap", strip::trailer(4, 2, 9), saving::NoLimit, 9, true, {0, 2, 2}},
    {"StoredTallerThanAnOpen", strip::trailer(2, 5, 16000), saving::NoLimit, 16000, true, {10, 2, 1}},
};

INSTANTIATE_TEST_SUITE_P(Strips, Save, ::testing::ValuesIn(saveCases), strip::CaseName());

// ------------------------------------------------------------ out of order

// Whatever came before, a WriteContinue without a save under way, or with an
// area, a record or a state the module did not leave, refuses and writes nothing.
struct WriteDisorder {
    const char* name;
    void (*setUp)(Session&, const host::Document&);
    bool started;  // setUp runs on a save started and one band in
};

class WriteOutOfOrder : public ::testing::TestWithParam<WriteDisorder> {};

TEST_P(WriteOutOfOrder, ContinueIsRefused) {
    const host::Document doc = saving::openedDocument(strip::trailer(2, 4, 40));
    Session s;
    // Gives 16-row bands. Once one band is written, the module expects rows 16 to 32 of the first
    // cell, and the entries marked as started disturb that position.
    s.h.faults.maxBufferBytes = 256;
    if (GetParam().started) {
        ASSERT_EQ(s.startSave(doc), 0);
        std::string why;
        ASSERT_TRUE(s.h.givePiece(doc, &why)) << why;
        ASSERT_EQ(s.call(host::SelWriteContinue), 0);
    }
    GetParam().setUp(s, doc);
    // Read after setUp, because some entries write to the file themselves, such as the one that
    // completes the save.
    const size_t length = strip::readFile(s.path).size();
    steps::expectRefused(s, host::SelWriteContinue, GetParam().name);
    EXPECT_EQ(strip::readFile(s.path).size(), length);
    // A refused call must not cost the host its buffer, so the finish still has to leave nothing
    // held.
    s.call(host::SelWriteFinish);
    EXPECT_EQ(s.h.buffersHeld(), 0);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture. The start must fail,
// and the faults stay set on the host afterwards.
void startWithFaults(Session& s, const host::Document& doc, void (*faults)(host::Faults&)) {
    faults(s.h.faults);
    EXPECT_NE(s.startSave(doc), 0);
}

// A valid, non-null address for entries where the module left pixelData null. With it set, a null
// test alone cannot stop the call, and the refusal has to come from the module's state or the
// record.
uint8_t junk[4096];

// Entries marked false build their own situation from a fresh session, the others disturb a
// running save. Where the record is altered through an int16_t pointer, indices 6 and 7 are bytes
// 12 and 14, the frame width and height. An ASSERT inside a lambda returns from that lambda only,
// and the test goes on.
const WriteDisorder writeDisorders[] = {
    // No save begun, no record, an empty area: a host that leaves pixelData set.
    {"FirstCallOfAnOperation",
     [](Session& s, const host::Document&) {
         s.h.beginOperation();
         s.h.openFile(s.path, true);
         s.h.params().pixelData = junk;
     }, false},
    {"AfterPrepareOnly",
     [](Session& s, const host::Document& doc) {
         s.beginSave(doc);
         ASSERT_EQ(s.callThrough(host::SelSaveCheckPrepare, host::SelWritePrepare), 0);
         s.h.params().pixelData = junk;
     }, false},
    {"AfterChangedGeometry",
     [](Session& s, const host::Document& doc) {
         host::Document changed = doc;
         changed.cols += 1;
         host::WindowWatcher watcher;  // closes the module's message
         EXPECT_EQ(s.startSave(changed), ResultGeometryChanged);
         s.h.params().pixelData = junk;
     }, false},
    {"AfterRefusedAllocationWithAnId",
     [](Session& s, const host::Document& doc) {
         startWithFaults(s, doc, [](host::Faults& f) {
             // 100 bytes refuse even the 256-byte floor. The id written on refusal leaves the last
             // buffer locked and pixelData set, so this entry needs no junk pointer.
             f.maxBufferBytes = 100;
             f.idOnRefusal = true;
         });
     }, false},
    {"AfterAGrantWithoutAnId",
     [](Session& s, const host::Document& doc) {
         startWithFaults(s, doc, [](host::Faults& f) { f.noIdOnSuccess = true; });
         s.h.params().pixelData = junk;
     }, false},
    {"AfterFinish", [](Session& s, const host::Document&) { ASSERT_EQ(s.call(host::SelWriteFinish), 0); }, true},
    {"AfterAReadStartOnTheSameSlot",
     [](Session& s, const host::Document&) {
         // Lifts the 256-byte limit so that the read can get its buffer. The read then takes over
         // the state the save was using, and a write must not carry on from it.
         s.h.faults.maxBufferBytes = saving::NoLimit;
         const std::string strip = s.tmp.path("in.rpk");
         strip::writeStrip(strip, strip::trailer(2, 4, 40));
         s.h.closeFile();
         s.h.openFile(strip, false);
         ASSERT_EQ(s.call(host::SelReadStart), 0);
     },
     true},
    {"AfterTheLast",
     [](Session& s, const host::Document& doc) {
         // Runs the save to its end, which clears pixelData. Setting it again imitates a host that
         // calls once more after the last band.
         ASSERT_EQ(s.continueSave(&doc), 0);
         s.h.params().pixelData = junk;
     },
     true},
    {"AreaGrownPastTheBand", [](Session& s, const host::Document&) { s.h.params().area.bottom += 1; }, true},
    {"AreaUpsideDown",
     [](Session& s, const host::Document&) { s.h.params().area.bottom = s.h.params().area.top - 1; }, true},
    {"AreaMoved", [](Session& s, const host::Document&) { s.h.params().area.left += 1; }, true},
    {"AreaOfAnotherBand",
     [](Session& s, const host::Document&) {
         // Moves the area from rows 16 to 32 back to 0 to 16, the band already written. Its size
         // is right, so only its position gives it away.
         s.h.params().area.top -= 16;
         s.h.params().area.bottom -= 16;
     },
     true},
    {"PixelDataCleared", [](Session& s, const host::Document&) { s.h.params().pixelData = nullptr; }, true},
    {"RecordGone", [](Session& s, const host::Document&) { s.h.params().documentInfo = nullptr; }, true},
    {"RecordHandleEmptied", [](Session& s, const host::Document&) { *s.h.params().documentInfo = nullptr; }, true},
    {"CellHeightChanged",
     [](Session& s, const host::Document&) { static_cast<int16_t*>(*s.h.params().documentInfo)[7] = 30; }, true},
    {"RowsLeftChanged", [](Session& s, const host::Document&) { s.h.state()->rowsLeft += 16; }, true},
    {"NoRowsLeftAndAnEmptyBand",
     [](Session& s, const host::Document&) {
         // The two changes agree with each other: no rows left, and an empty area at row 40, the
         // bottom of the cell. A test that only compared them would let the call through.
         s.h.state()->rowsLeft = 0;
         s.h.params().area = steps::rect(40, 0, 40, 4);
     },
     true},
    {"FrameWidthChanged",
     [](Session& s, const host::Document&) { static_cast<int16_t*>(*s.h.params().documentInfo)[6] = 8; }, true},
    {"BandRowsChanged", [](Session& s, const host::Document&) { s.h.state()->bandRows = 20; }, true},
    {"BufferSizeChanged", [](Session& s, const host::Document&) { s.h.state()->bufferBytes = 640; }, true},
    {"WriteFrameOutOfRange", [](Session& s, const host::Document&) { s.h.state()->writeFrame = 2; }, true},
    {"CellAreaMoved", [](Session& s, const host::Document&) { s.h.state()->cellArea.top += 1; }, true},
};

INSTANTIATE_TEST_SUITE_P(Write, WriteOutOfOrder, ::testing::ValuesIn(writeDisorders), strip::CaseName());

}  // namespace
