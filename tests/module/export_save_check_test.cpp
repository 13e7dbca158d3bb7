// The gate of a save and the size estimate: which documents may be written,
// and the figure the host is told.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../windows/module_texts.h"
#include "export_save.h"
#include "shell/result_codes.h"
#include "window_watcher.h"

namespace {

using saving::callThrough;
using saving::prepareSave;

std::vector<uint8_t> blockBytes(host::Host& h) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&h.params());
    return std::vector<uint8_t>(p, p + sizeof(HostParams));
}

void expectOneGeometryMessage(const host::WindowWatcher& watcher) {
    ASSERT_EQ(watcher.windows().size(), 1u);
    const host::ShownWindow& shown = watcher.windows()[0];
    EXPECT_FALSE(shown.about);
#ifdef _WIN32
    EXPECT_EQ(shown.caption, displayName().cp1250);
    bool textShown = false;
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
        h.params().memoryRequest = 12345;
        h.params().pixelData = &sentinel;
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
    host::Document foreign = opened;
    foreign.documentInfo.reset();
    struct Case { const host::Document* doc; int16_t result; };
    for (Case c : {Case{&opened, 0}, Case{&foreign, ErrBadParameters}}) {
        host::Host h(testModule());
        host::WindowWatcher watcher;
        strip::TempFiles tmp;
        prepareSave(h, *c.doc, tmp.path("out.rpk"));
        int sentinel = 0;
        h.params().pixelData = &sentinel;
        EXPECT_EQ(h.call(host::SelSaveCheckStart), c.result);
        EXPECT_EQ(h.params().pixelData, nullptr);
        EXPECT_TRUE(watcher.windows().empty());
    }
}

TEST(SaveCheck, ChangedGeometryGivesOneMessageAndWritesNothing) {
    const strip::Trailer t = strip::trailer(3, 4, 6, 2);  // one grid column: 4 x 24
    struct Case { const char* what; void (*change)(host::Document&); };
    const Case cases[] = {
        {"mode", [](host::Document& d) { d.colorMode = 1; }},
        {"depth", [](host::Document& d) { d.bitDepth = 16; }},
        {"planes", [](host::Document& d) { d.planeCount = 3; }},
        {"one column more", [](host::Document& d) { d.cols += 1; }},
        {"one row less", [](host::Document& d) { d.rows -= 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Document doc = saving::openedDocument(t);
        c.change(doc);
        host::Host h(testModule());
        host::WindowWatcher watcher;
        strip::TempFiles tmp;
        const std::string path = tmp.path("out.rpk");
        EXPECT_EQ(h.save(doc, path), ResultGeometryChanged);
        EXPECT_EQ(h.log.calls.back().selector, host::SelSaveCheckStart);
        expectOneGeometryMessage(watcher);
        EXPECT_TRUE(strip::readFile(path).empty());
    }
}

TEST(SaveCheck, WriteStartTestsTheGeometryAgain) {
    const host::Document doc = saving::openedDocument(strip::trailer(3, 4, 6, 2));
    host::Host h(testModule());
    strip::TempFiles tmp;
    prepareSave(h, doc, tmp.path("out.rpk"));
    ASSERT_EQ(callThrough(h, host::SelSaveCheckPrepare, host::SelWritePrepare), 0);
    h.params().imageCols += 1;
    host::WindowWatcher watcher;
    EXPECT_EQ(h.call(host::SelWriteStart), ResultGeometryChanged);
    expectOneGeometryMessage(watcher);
    EXPECT_TRUE(h.log.allocations.empty());
    EXPECT_EQ(h.params().pixelData, nullptr);
}

// Records a host may hold that the write machine cannot carry, beside their
// neighbours at each limit that it can. The image is what the 16-bit grid
// formulas give, so a wrapped size would match.
TEST(SaveCheck, LayoutsTheWriterCannotCarryAreRefusedBeforeAnythingIsAsked) {
    struct Case {
        const char* what;
        strip::Trailer t;
        int16_t gridRows, gridColumns;
        int16_t result;
    };
    const Case cases[] = {
        {"frameWidth 0", strip::trailer(1, 0, 4), 1, 1, ErrBadParameters},
        {"negative frameWidth", strip::trailer(1, -3, 4), 1, 1, ErrBadParameters},
        {"cell height 0", strip::trailer(1, 4, 0), 1, 1, ErrBadParameters},
        {"negative cell height", strip::trailer(1, 4, 5, -10), 1, 1, ErrBadParameters},
        {"no frames", strip::trailer(0, 4, 4), 0, 1, ErrBadParameters},
        {"32767 frames", strip::trailer(32767, 1, 1), 16384, 2, 0},
        {"32768 frames", strip::trailer(32768, 1, 1), 16384, 2, ErrBadParameters},
        {"grid 32759 columns wide", strip::trailer(2979, 1, 30000), 1, 2979, 0},
        {"grid 65550 columns wide, 14 in 16 bits", strip::trailer(5960, 1, 30000), 1, 5960, ErrBadParameters},
        {"file of 2147418260 bytes", strip::trailer(32749, 13, 1261), 23, 1424, 0},
        {"file of 2147483832 bytes: past 32 bits by its trailer block", strip::trailer(32750, 13, 1261), 23, 1424, ErrBadParameters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Document doc;
        doc.documentInfo = strip::layoutRecord(c.t, c.gridRows, c.gridColumns);
        const int64_t cols = int64_t(c.gridColumns - 1) * 10 + int64_t(c.t.frameWidth) * c.gridColumns;
        doc.cols = static_cast<int16_t>(static_cast<uint16_t>(cols));
        doc.rows = static_cast<int16_t>(static_cast<uint16_t>(strip::cellHeight(c.t) * c.gridRows));
        host::Host h(testModule());
        host::WindowWatcher watcher;
        strip::TempFiles tmp;
        // The save check, and a WriteStart that a host calls without it.
        prepareSave(h, doc, tmp.path("check.rpk"));
        EXPECT_EQ(callThrough(h, host::SelSaveCheckPrepare, host::SelSaveCheckStart), c.result);
        prepareSave(h, doc, tmp.path("start.rpk"));
        EXPECT_EQ(h.call(host::SelWriteStart), c.result);
        h.call(host::SelWriteFinish);
        EXPECT_EQ(h.log.allocations.empty(), c.result != 0);
        EXPECT_TRUE(watcher.windows().empty());
    }
}

TEST(SaveCheck, WriteStartWithoutRecordIsRefused) {
    host::Document doc = saving::openedDocument(strip::trailer(2, 4, 40), false);
    doc.documentInfo.reset();
    host::Host h(testModule());
    strip::TempFiles tmp;
    prepareSave(h, doc, tmp.path("out.rpk"));
    EXPECT_EQ(h.call(host::SelWriteStart), ErrBadParameters);
    EXPECT_TRUE(h.log.allocations.empty());
    EXPECT_EQ(h.params().pixelData, nullptr);
}

TEST(SizeEstimate, ReportsTheWholeImageOrRefusesAFigureBeyond32Bits) {
    constexpr int32_t Untouched = 0x5A5A5A5A;
    struct Case { int16_t rows, cols; int16_t result; int32_t bytes; };
    const Case cases[] = {
        {24000, 980, 0, 94080000},  // the 300-frame strip of 320 x 240
        {240, 320, 0, 307200},
        {0, 320, 0, 0},
        {16384, 32767, 0, 2147418112},
        {16385, 32767, ErrBadParameters, Untouched},  // 2147549180 bytes
        {30000, 32767, ErrBadParameters, Untouched},  // would wrap to a negative figure
        {-1, 320, ErrBadParameters, Untouched},
        {-2, -3, ErrBadParameters, Untouched},  // not a positive 24 either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols);
        host::Host h(testModule());
        ASSERT_EQ(h.call(host::SelSizeEstimatePrepare), 0);
        int sentinel = 0;
        h.params().pixelData = &sentinel;
        h.params().imageRows = c.rows;
        h.params().imageCols = c.cols;
        h.params().minBytesNeeded = Untouched;
        h.params().maxBytesNeeded = Untouched;
        EXPECT_EQ(h.call(host::SelSizeEstimateStart), c.result);
        EXPECT_EQ(h.params().minBytesNeeded, c.bytes);
        EXPECT_EQ(h.params().maxBytesNeeded, c.bytes);
        EXPECT_EQ(h.params().pixelData, nullptr);
    }
}

}  // namespace
