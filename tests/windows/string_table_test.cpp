// The three strings: stored as UTF-16 in their blocks, returned by LoadStringA
// as exact cp1250 bytes under the Czech code page.
#include <algorithm>
#include <map>

#include "byte_writer.h"
#include "module_resources.h"
#include "module_texts.h"

namespace {

const std::map<int, const ModuleText*>& moduleStrings() {
    static const std::map<int, const ModuleText*> strings = {
        {16000, &aboutText()},
        {16001, &geometryMessage()},
        {20001, &displayName()},
    };
    return strings;
}

// A block holds strings id & ~15 to id | 15, each a length and UTF-16 units.
std::vector<uint8_t> expectedBlock(int firstId) {
    ByteWriter w;
    for (int id = firstId; id < firstId + 16; ++id) {
        auto found = moduleStrings().find(id);
        if (found == moduleStrings().end()) {
            w.u16(0);
            continue;
        }
        const std::u16string& text = found->second->utf16;
        w.u16(static_cast<uint16_t>(text.size()));
        for (char16_t c : text) w.u16(c);
    }
    return w.bytes();
}

TEST(StringTable, BlocksHoldExactlyTheModuleStrings) {
    for (int firstId : {16000, 20000}) {
        SCOPED_TRACE(firstId);
        std::optional<std::vector<uint8_t>> block = czechResource(RT_STRING, MAKEINTRESOURCEA(firstId / 16 + 1));
        ASSERT_TRUE(block) << "no Czech string block";
        EXPECT_TRUE(sameBytes(*block, expectedBlock(firstId)));
    }
}

TEST(StringTable, LoadStringAGivesCp1250Bytes) {
    ASSERT_NE(reelpackModule(), nullptr);
    for (const auto& entry : moduleStrings()) {
        SCOPED_TRACE(entry.first);
        char text[1024];
        int length = LoadStringA(reelpackModule(), static_cast<UINT>(entry.first), text, sizeof text);
        EXPECT_EQ(std::string(text, static_cast<size_t>(length)), entry.second->cp1250);
    }
}

// The line-break conventions, read from the module itself: 16001 breaks with
// CR alone into 131 characters, 16000 with LF alone.
TEST(StringTable, LineBreaks) {
    ASSERT_NE(reelpackModule(), nullptr);
    auto loaded = [](UINT id) {
        const WCHAR* text = nullptr;
        int length = LoadStringW(reelpackModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
        return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
    };
    std::u16string message = loaded(16001), about = loaded(16000);
    EXPECT_EQ(message.size(), 131u);
    EXPECT_EQ(std::count(message.begin(), message.end(), u'\r'), 2);
    EXPECT_EQ(message.find(u'\n'), std::u16string::npos);
    EXPECT_EQ(about.find(u'\r'), std::u16string::npos);
    EXPECT_EQ(about.substr(0, about.find(u'\n')), u"Reelpack  v%s");
}

}  // namespace
