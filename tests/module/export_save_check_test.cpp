// The gate of a save and the size estimate: which documents may be written,
// and the figure the host is told.
#include <gtest/gtest.h>

#include <vector>

#include "../windows/module_texts.h"
#include "export_save.h"
#include "shell/result_codes.h"
#include "strip_cases.h"
#include "window_watcher.h"

namespace {

using saving::Layout;
using steps::Session;

// Drives the save check, the size estimate and the write start through a test host, then looks at
// the parameter block, the allocation log, the windows shown and the output file. A changed
// geometry must give exactly one message, a missing or unusable record none, and both must stop a
// save before a buffer is asked for. The estimate is held to the opposite rule and succeeds with
// any record. Most tests use a Session to call selectors in an order of their own, while
// Host::save runs a whole save. Parameter blocks are copied as raw bytes, so a handler that should
// do nothing can be checked on every field.
std::vector<uint8_t> blockBytes(host::Host& h) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&h.params());
    return std::vector<uint8_t>(p, p + sizeof(HostParams));
}

// The count is asserted first because windows()[0] would be out of range on an empty list. A
// failed ASSERT leaves only this helper, so the calling test still runs its remaining checks.
void expectOneGeometryMessage(const host::WindowWatcher& watcher) {
    ASSERT_EQ(watcher.windows().size(), 1u);
    const host::ShownWindow& shown = watcher.windows()[0];
    EXPECT_FALSE(shown.about);
#ifdef _WIN32
    EXPECT_EQ(shown.caption, displayName().cp1250);
    bool textShown = false;
    // The text may sit in any child control, so one match is enough and the order of the controls
    // does not matter.
    for (const host::ChildControl& child : shown.children) textShown |= child.text == geometryMessage().cp1250;
    EXPECT_TRUE(textShown);
#else
    EXPECT_EQ(shown.stringId, 16001);
    EXPECT_FALSE(shown.beep);
#endif
}

TEST(SaveCheck, PrepareSelectorsDropThePixelsAndTheEmptyOnesTouchNothing) {
    struct Case { int32_t selector; bool prepares; };
    for (Case c : {Case{host::SelSaveCheckPrepare, true}, Case{host::SelSizeEstimatePrepare, true},
                   Case{host::SelWritePrepare, true}, Case{host::SelSaveCheckContinue, false},
                   Case{host::SelSaveCheckFinish, false}, Case{host::SelSizeEstimateContinue, false},
                   Case{host::SelSizeEstimateFinish, false}}) {
        SCOPED_TRACE(c.selector);
        host::Host h(testModule());
        ASSERT_EQ(h.call(host::SelSaveCheckFinish), 0);  // the state exists, so only the handler runs below
        int sentinel = 0;
        // Both fields start with values no prepare would leave, so a zero and a null afterwards
        // prove that the handler wrote them.
        h.params().memoryRequest = 12345;
        h.params().pixelData = &sentinel;
        // Taken after the two fields are set, so for the selectors that do nothing the comparison
        // also shows that the request of 12345 and the pointer survived.
        const std::vector<uint8_t> before = blockBytes(h);
        EXPECT_EQ(h.call(c.selector), 0);
        if (c.prepares) {
            EXPECT_EQ(h.params().memoryRequest, 0);
            EXPECT_EQ(h.params().pixelData, nullptr);
        } else {
            EXPECT_EQ(blockBytes(h), before);
        }
    }
}

TEST(SaveCheck, PassesTheOpenedImageAndRefusesADocumentWithoutRecord) {
    // 300 frames of 320 x 240: 3 grid columns of 100, an image of 980 x 24000.
    const host::Document opened = saving::openedDocument(strip::trailer(300, 320, 240), false);
    // The copy differs from the opened document in its record alone, so a refusal can only come
    // from the missing record and not from the image size.
    host::Document foreign = opened;
    foreign.documentInfo.reset();
    struct Case { const host::Document* doc; int16_t result; };
    for (Case c : {Case{&opened, 0}, Case{&foreign, ErrBadParameters}}) {
        Session s;
        host::WindowWatcher watcher;
        s.beginSave(*c.doc);
        int sentinel = 0;
        // Starts non-null so that the check below means something: the start clears the pointer
        // whether it accepts or refuses the document.
        s.h.params().pixelData = &sentinel;
        EXPECT_EQ(s.call(host::SelSaveCheckStart), c.result);
        EXPECT_EQ(s.h.params().pixelData, nullptr);
        EXPECT_TRUE(watcher.windows().empty());
    }
}

struct GeometryChange {
    const char* name;
    void (*change)(host::Document&);
};

class SaveCheckGeometry : public ::testing::TestWithParam<GeometryChange> {};

TEST_P(SaveCheckGeometry, ChangedImageGivesOneMessageAndWritesNothing) {
    // A cell is 2 leading rows plus 6 frame rows, so three cells stacked in one column give the 24
    // rows.
    host::Document doc = saving::openedDocument(strip::trailer(3, 4, 6, 2));  // one grid column: 4 x 24
    GetParam().change(doc);
    host::Host h(testModule());
    host::WindowWatcher watcher;
    strip::TempFiles tmp;
    const std::string path = tmp.path("out.rpk");
    EXPECT_EQ(h.save(doc, path), ResultGeometryChanged);
    // The check's start is the last selector the host called, so the save ended there and no write
    // selector followed.
    EXPECT_EQ(h.log.calls.back().selector, host::SelSaveCheckStart);
    expectOneGeometryMessage(watcher);
    EXPECT_TRUE(strip::readFile(path).empty());
}

// Each entry alters one field and leaves the rest matching, so every comparison is tested alone.
// The sizes miss by a single unit, 5 columns instead of 4 and 23 rows instead of 24.
const GeometryChange geometryChanges[] = {
    {"Mode", [](host::Document& d) { d.colorMode = 1; }},
    {"Depth", [](host::Document& d) { d.bitDepth = 16; }},
    {"Planes", [](host::Document& d) { d.planeCount = 3; }},
    {"OneColumnMore", [](host::Document& d) { d.cols += 1; }},
    {"OneRowLess", [](host::Document& d) { d.rows -= 1; }},
};

INSTANTIATE_TEST_SUITE_P(Changes, SaveCheckGeometry, ::testing::ValuesIn(geometryChanges), strip::CaseName());

TEST(SaveCheck, WriteStartTestsTheGeometryAgain) {
    Session s;
    s.beginSave(saving::openedDocument(strip::trailer(3, 4, 6, 2)));
    // Runs the whole check on the unchanged image, which must pass. Only then is the width
    // altered, so the refusal below comes from WriteStart's own test.
    ASSERT_EQ(s.callThrough(host::SelSaveCheckPrepare, host::SelWritePrepare), 0);
    s.h.params().imageCols += 1;
    // Created after the check has passed, so the one message it counts belongs to WriteStart.
    host::WindowWatcher watcher;
    EXPECT_EQ(s.call(host::SelWriteStart), ResultGeometryChanged);
    expectOneGeometryMessage(watcher);
    EXPECT_TRUE(s.h.log.allocations.empty());
    EXPECT_EQ(s.h.params().pixelData, nullptr);
}

// Records a host may hold, by the grid they store: those the save writes by,
// and those it refuses before anything is asked. The image is what the grid
// gives, cut to 16 bits, so that a wrapped size would match.
struct SaveLayout {
    const char* name;
    strip::Trailer t;
    Layout grid;
    int16_t result;
};

class SaveCheckLayout : public ::testing::TestWithParam<SaveLayout> {};

TEST_P(SaveCheckLayout, AcceptedOrRefusedBeforeAnythingIsAsked) {
    const SaveLayout& c = GetParam();
    host::Document doc;
    doc.documentInfo = saving::recordOf(c.t, c.grid);
    // The cast through uint16_t keeps the low 16 bits, and the second one reads them as signed. A
    // grid 65550 columns wide becomes 14, and 48000 rows become -17536. A module that computed the
    // size in 16 bits would find these equal and accept the record.
    doc.cols = static_cast<int16_t>(static_cast<uint16_t>(c.grid.imageCols(c.t)));
    doc.rows = static_cast<int16_t>(static_cast<uint16_t>(c.grid.imageRows(c.t)));
    host::WindowWatcher watcher;
    // The save check, and a WriteStart that a host calls without it.
    Session check;
    check.beginSave(doc);
    EXPECT_EQ(check.callThrough(host::SelSaveCheckPrepare, host::SelSaveCheckStart), c.result);
    Session start;
    start.beginSave(doc);
    EXPECT_EQ(start.call(host::SelWriteStart), c.result);
    // Gives back the buffer of an accepted start. The allocation log is a history and is not
    // emptied by this, so the next line can still tell whether a buffer was asked for.
    start.call(host::SelWriteFinish);
    EXPECT_EQ(start.h.log.allocations.empty(), c.result != 0);
    EXPECT_TRUE(watcher.windows().empty());
}

strip::Trailer withMagic(strip::Trailer t, uint32_t magic) {
    t.magic = magic;
    return t;
}

// Grids read as gap, rows, columns. With one-pixel frames and gaps of 10, 2979 columns take 2979 +
// 2978 * 10 = 32759, which fits a signed 16-bit field, and 5960 take 65550. The 32749 frames of 13
// x 1261 need 2147417428 bytes plus a trailer block of 832, 16 rows of 52 bytes. One frame more
// makes 2147483000, still below 2^31, and only the block carries it over.
const SaveLayout saveLayouts[] = {
    {"Derived", strip::trailer(300, 32, 24), {10, 300, 1}, 0},
    {"OtherColumnCount", strip::trailer(300, 32, 24), {10, 60, 5}, 0},
    {"SpareGridRows", strip::trailer(3, 4, 40), {10, 5, 1}, 0},
    // A record the host holds is taken as the open left it: refusing another
    // magic is the host's affair.
    {"AnyMagic", withMagic(strip::trailer(3, 4, 40), 0x6B707154), {10, 3, 1}, 0},
    {"AnotherGap", strip::trailer(5, 4, 40), {3, 2, 3}, 0},
    {"TallerThanAnOpenLaysOut", strip::trailer(2, 5, 16000), {10, 2, 1}, 0},
    {"TooFewCells", strip::trailer(5, 4, 40), {10, 2, 2}, ErrBadParameters},
    {"NoColumns", strip::trailer(3, 4, 40), {10, 3, 0}, ErrBadParameters},
    {"NegativeGap", strip::trailer(3, 4, 40), {-2, 1, 3}, ErrBadParameters},
    {"ImageRowsBeyond16Bits", strip::trailer(3, 4, 16000), {10, 3, 1}, ErrBadParameters},
    {"FrameWidth0", strip::trailer(1, 0, 4), {10, 1, 1}, ErrBadParameters},
    {"NegativeFrameWidth", strip::trailer(1, -3, 4), {10, 1, 1}, ErrBadParameters},
    {"CellHeight0", strip::trailer(1, 4, 0), {10, 1, 1}, ErrBadParameters},
    {"NegativeCellHeight", strip::trailer(1, 4, 5, -10), {10, 1, 1}, ErrBadParameters},
    {"NoFrames", strip::trailer(0, 4, 4), {10, 0, 1}, ErrBadParameters},
    {"Frames32767", strip::trailer(32767, 1, 1), {10, 16384, 2}, 0},
    {"Frames32768", strip::trailer(32768, 1, 1), {10, 16384, 2}, ErrBadParameters},
    {"Grid32759ColumnsWide", strip::trailer(2979, 1, 30000), {10, 1, 2979}, 0},
    {"Grid65550ColumnsWide", strip::trailer(5960, 1, 30000), {10, 1, 5960}, ErrBadParameters},
    {"FileOf2147418260Bytes", strip::trailer(32749, 13, 1261), {10, 23, 1424}, 0},
    {"FilePast32BitsByItsTrailerBlock", strip::trailer(32750, 13, 1261), {10, 23, 1424}, ErrBadParameters},
};

INSTANTIATE_TEST_SUITE_P(Layouts, SaveCheckLayout, ::testing::ValuesIn(saveLayouts), strip::CaseName());

TEST(SaveCheck, WriteStartWithoutRecordOrWithAnEmptiedHandleIsRefused) {
    host::Document doc = saving::openedDocument(strip::trailer(2, 4, 40), false);
    for (bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied handle" : "no handle");
        Session s;
        s.beginSave(doc);
        // A record can be missing at two levels: the handle itself is null, or it points to a null
        // pointer. Code that reads through the handle has to test both.
        if (emptied)
            *s.h.params().documentInfo = nullptr;
        else
            s.h.params().documentInfo = nullptr;
        EXPECT_EQ(s.call(host::SelSaveCheckStart), ErrBadParameters);
        // Called although the check has just refused, since WriteStart must not rely on the host
        // having stopped.
        EXPECT_EQ(s.call(host::SelWriteStart), ErrBadParameters);
        EXPECT_TRUE(s.h.log.allocations.empty());
        EXPECT_EQ(s.h.params().pixelData, nullptr);
    }
}

// The host's image at four bytes per pixel, from the host's own fields: the
// record is neither needed nor read, and the estimate never fails. A figure
// beyond the signed 32-bit fields saturates, and the save goes on.
enum class Record { Sound, None, Emptied };

struct Estimate {
    const char* name;
    Record record;
    int16_t rows, cols;
    int32_t bytes;
};

class SizeEstimate : public ::testing::TestWithParam<Estimate> {};

TEST_P(SizeEstimate, ReportsTheHostsImage) {
    const Estimate& c = GetParam();
    Session s;
    // The record is of 300 frames of 320 x 240, whose image is 980 x 24000.
    s.beginSave(saving::openedDocument(strip::trailer(300, 320, 240), false));
    if (c.record == Record::None) s.h.params().documentInfo = nullptr;
    if (c.record == Record::Emptied) *s.h.params().documentInfo = nullptr;
    // Replaces the size that came with the document, so a figure worked out from the record would
    // differ from the expected one, except in the first case, where the two agree.
    s.h.params().imageRows = c.rows;
    s.h.params().imageCols = c.cols;
    int sentinel = 0;
    s.h.params().pixelData = &sentinel;
    EXPECT_EQ(s.call(host::SelSizeEstimateStart), 0);
    EXPECT_EQ(s.h.params().minBytesNeeded, c.bytes);
    EXPECT_EQ(s.h.params().maxBytesNeeded, c.bytes);
    EXPECT_EQ(s.h.params().pixelData, nullptr);
    EXPECT_EQ(s.callThrough(host::SelSizeEstimateContinue, host::SelWritePrepare), 0) << "the save goes on";
}

// Bytes are rows * cols * 4. 16384 * 32767 * 4 = 2147418112 still fits, while 30000 * 32759 * 4 =
// 3931080000 does not and is clamped. Negative rows give -4294836224, which stops at INT32_MIN, so
// the product has to be formed in more than 32 bits.
const Estimate estimates[] = {
    {"ThreeHundredFrames", Record::Sound, 24000, 980, 94080000},
    {"NotTheRecordsImage", Record::Sound, 240, 320, 307200},
    {"NoRecord", Record::None, 240, 320, 307200},
    {"EmptiedHandle", Record::Emptied, 10, 20, 800},
    {"JustBelow2To31", Record::Sound, 16384, 32767, 2147418112},
    {"BeyondIsClamped", Record::Sound, 30000, 32759, INT32_MAX},
    {"LargestHostImage", Record::None, 32767, 32767, INT32_MAX},
    {"NegativeSaturates", Record::Sound, -32768, 32767, INT32_MIN},
};

INSTANTIATE_TEST_SUITE_P(Images, SizeEstimate, ::testing::ValuesIn(estimates), strip::CaseName());

}  // namespace
