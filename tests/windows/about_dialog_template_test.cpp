// The about dialog's template: a captionless pop-up with four centred statics.
#include "byte_writer.h"
#include "module_resources.h"
#include "module_texts.h"

namespace {

struct StaticLine {
    int16_t y, height;
    std::u16string text;
};

// Lays out a DLGTEMPLATE: styles, item count and rectangle, then the three empty fields and the
// font, then the items.
std::vector<uint8_t> expectedTemplate() {
    // WS_POPUP, DS_MODALFRAME and DS_SETFONT; the last is why a point size and a font name must
    // follow the caption.
    const uint32_t PopupModalFrameWithFont = 0x800000C0;
    // WS_CHILD, WS_VISIBLE, WS_GROUP and SS_CENTER.
    const uint32_t ChildVisibleGroupCentred = 0x50020001;
    const std::vector<StaticLine> lines = {
        {10, 12, displayName().utf16},
        {25, 12, rightsNotice().utf16},
        {40, 12, u"4.0"},
        {60, 24, aboutDescription().utf16},
    };
    ByteWriter w;
    w.u32(PopupModalFrameWithFont).u32(0).u16(static_cast<uint16_t>(lines.size()));
    w.i16(0).i16(0).i16(125).i16(92);
    w.u16(0).u16(0).u16(0);  // no menu, no class, no caption
    w.u16(8).utf16z(u"MS Sans Serif");
    for (const StaticLine& line : lines) {
        // Each item must start on a 4-byte boundary. The header with its font ends at byte 54, so
        // the first item is padded to 56.
        w.alignTo4().u32(ChildVisibleGroupCentred).u32(0);
        w.i16(5).i16(line.y).i16(115).i16(line.height).u16(0xFFFF);
        w.u16(0xFFFF).u16(0x0082);  // the predefined static class
        w.utf16z(line.text).u16(0);  // no creation data
    }
    return w.bytes();
}

TEST(AboutDialogTemplate, IsExact) {
    std::optional<std::vector<uint8_t>> dialog = czechResource(RT_DIALOG, MAKEINTRESOURCEA(16000));
    ASSERT_TRUE(dialog) << "no Czech dialog 16000";
    EXPECT_TRUE(sameBytes(*dialog, expectedTemplate()));
}

}  // namespace
