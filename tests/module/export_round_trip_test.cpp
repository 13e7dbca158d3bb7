// Open a strip, save the untouched image: the same file, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "export_save.h"

namespace {

TEST(RoundTrip, SavingAnOpenedStripGivesTheSameFile) {
    struct Case { const char* what; strip::Trailer t; };
    const Case cases[] = {
        {"two frames of 4 x 40", strip::trailer(2, 4, 40)},
        {"leading rows, one grid column", strip::trailer(5, 3, 7, 2)},
        {"two grid columns, one blank cell", strip::trailer(3, 1, 12000)},
        {"leading rows and a blank cell", strip::trailer(7, 3, 7495, 5)},
        {"126 rows of two, one blank", strip::trailer(251, 2, 120)},
        // Only the cell height counts, however its parts are signed.
        {"frames of 250 rows less 10 leading rows", strip::trailer(5, 3, 250, -10)},
        {"negative frame height, two grid columns", strip::trailer(3, 1, -10, 12010)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        strip::TempFiles tmp;
        const std::string original = tmp.path("in.rpk"), saved = tmp.path("out.rpk");
        strip::writeStrip(original, saving::withSavedGrid(c.t));
        host::Host h(testModule());
        host::Document doc;
        ASSERT_EQ(h.open(original, doc), 0);
        ASSERT_EQ(h.save(doc, saved), 0);
        EXPECT_TRUE(saving::sameSequence(strip::readFile(saved), strip::readFile(original)));
    }
}

// Whatever a file holds at offsets 20 to 25 of its record, the saved file
// carries the grid the open derived there, and nothing else changes.
TEST(RoundTrip, OnlyTheGridFieldsOfTheRecordChange) {
    const strip::Trailer t = strip::trailer(3, 1, 12000);  // gap 0x1111 and grid 0x2222 x 0x3333 in the file
    strip::TempFiles tmp;
    const std::string original = tmp.path("in.rpk"), saved = tmp.path("out.rpk");
    strip::writeStrip(original, t);
    host::Host h(testModule());
    host::Document doc;
    ASSERT_EQ(h.open(original, doc), 0);
    ASSERT_EQ(h.save(doc, saved), 0);
    std::vector<uint8_t> expected = strip::readFile(original);
    const size_t grid = expected.size() - 36 + 20;
    const uint8_t fields[6] = {0x00, 0x0A, 0x00, 0x02, 0x00, 0x02};
    for (size_t i = 0; i < 6; ++i) expected[grid + i] = fields[i];
    EXPECT_TRUE(saving::sameSequence(strip::readFile(saved), expected));
}

// A record edited to another grid: the save lays the frames out by it and
// writes it at offsets 20 to 25; opening that file lays them out by the derived
// grid again, and saving that gives the original strip back, byte for byte.
TEST(RoundTrip, AnEditedGridIsSavedAndTheDerivedOneComesBack) {
    const strip::Trailer t = strip::trailer(5, 3, 7, 2);  // derived: one column of 5
    const saving::Layout edited{4, 2, 3};
    strip::TempFiles tmp;
    const std::string original = tmp.path("in.rpk"), edits = tmp.path("edited.rpk"), back = tmp.path("back.rpk");
    strip::writeStrip(original, saving::withSavedGrid(t));
    host::Host h(testModule());
    host::Document doc;
    ASSERT_EQ(h.open(original, doc), 0);
    ASSERT_EQ(h.save(saving::documentOf(t, edited), edits), 0);
    EXPECT_TRUE(saving::sameSequence(strip::readFile(edits), saving::savedFile(t, edited)));
    host::Document reopened;
    ASSERT_EQ(h.open(edits, reopened), 0);
    EXPECT_EQ(reopened.documentInfo, doc.documentInfo);
    EXPECT_TRUE(reopened.pixels == doc.pixels);
    ASSERT_EQ(h.save(reopened, back), 0);
    EXPECT_TRUE(saving::sameSequence(strip::readFile(back), strip::readFile(original)));
}

}  // namespace
