// The version block: the fixed numbers, and an English string table that
// names the module although the resource is filed under Czech.
#include <map>

#include "module_resources.h"

namespace {

// One node of a version block: length, value length, type, key, value, children.
struct VersionNode {
    std::u16string key;
    uint16_t type = 0;  // 1 text, 0 binary
    std::vector<uint8_t> value;
    std::vector<VersionNode> children;
};

// Reads a little-endian word. The caller must have checked that at + 1 is inside the vector.
uint16_t word(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Rounds up to the next multiple of four: 41 becomes 44, and 44 stays. Offsets count from the
// start of the block, so nested nodes keep the same alignment as the root.
size_t aligned(size_t at) { return (at + 3) & ~size_t(3); }

// Parses the node at 'at'; false when its lengths do not fit.
bool parseNode(const std::vector<uint8_t>& bytes, size_t at, size_t end, VersionNode& node) {
    // The three header words must fit before any of them is read.
    if (at + 6 > end) return false;
    size_t length = word(bytes, at), valueLength = word(bytes, at + 2);
    node.type = word(bytes, at + 4);
    size_t nodeEnd = at + length;
    // The minimum of 6 also keeps the child loop below moving, since that loop steps by the length
    // each child has declared.
    if (length < 6 || nodeEnd > end) return false;
    size_t pos = at + 6;
    // The key has no stored length: it runs to a zero word, which the next step skips before
    // aligning to the value.
    for (; pos + 2 <= nodeEnd && word(bytes, pos) != 0; pos += 2) node.key += static_cast<char16_t>(word(bytes, pos));
    pos = aligned(pos + 2);
    // A text node counts its value in UTF-16 units and a binary one in bytes, so a text length of
    // 4 covers 8 bytes.
    size_t valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    if (pos + valueBytes > nodeEnd) return false;
    node.value.assign(bytes.begin() + pos, bytes.begin() + pos + valueBytes);
    // Children fill the rest of the node. Each is bounded by its parent's end, so a child that
    // claims more than the parent holds fails the whole parse.
    for (pos = aligned(pos + valueBytes); pos < nodeEnd; pos = aligned(pos + word(bytes, pos))) {
        node.children.emplace_back();
        if (!parseNode(bytes, pos, nodeEnd, node.children.back())) return false;
    }
    return true;
}

uint32_t dword(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(word(bytes, at) | word(bytes, at + 2) << 16);
}

// Drops trailing zero units, so a value compares equal whether or not its terminator was counted
// in the length. An odd last byte is ignored.
std::u16string text(const std::vector<uint8_t>& value) {
    std::u16string s;
    for (size_t i = 0; i + 1 < value.size(); i += 2) s += static_cast<char16_t>(word(value, i));
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
}

// Parses the block afresh for each test. A fatal failure in SetUp keeps the test body from running
// on a half-filled tree.
class VersionBlock : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<std::vector<uint8_t>> bytes = czechResource(RT_VERSION, MAKEINTRESOURCEA(1));
        ASSERT_TRUE(bytes) << "no Czech version block 1";
        ASSERT_TRUE(parseNode(*bytes, 0, bytes->size(), root)) << "malformed version block";
        ASSERT_EQ(root.key, u"VS_VERSION_INFO");
    }
    // Holds copies of the keys and values, so it stays valid after the resource bytes in SetUp are
    // gone.
    VersionNode root;
};

TEST_F(VersionBlock, FixedPart) {
    const std::vector<uint8_t>& fixed = root.value;
    // Guards the reads below: the last field starts at 48 and takes four bytes, ending at 52.
    ASSERT_EQ(fixed.size(), 52u);
    struct Field {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    // Version numbers are packed two to a dword, the major part in the high word: 134.4 is 134 <<
    // 16 | 4, or 0x00860004.
    const Field fields[] = {
        {"signature", 0, 0xFEEF04BD},
        {"file version 4.0", 8, 4u << 16 | 0},
        {"file version .128.0", 12, 128u << 16 | 0},
        {"product version 3.0", 16, 3u << 16 | 0},
        {"product version .134.4", 20, 134u << 16 | 4},
        {"flag mask", 24, 0x3F},
        {"flags: debug", 28, 0x1},
        {"operating system: 32-bit Windows", 32, 0x4},
        {"file type: dynamic library", 36, 2},
        {"subtype", 40, 0},
        {"date, high", 44, 0},
        {"date, low", 48, 0},
    };
    for (const Field& field : fields) EXPECT_EQ(dword(fixed, field.offset), field.value) << field.name;
}

TEST_F(VersionBlock, EnglishStringsAndTranslation) {
    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& strings = root.children[0];
    const VersionNode& translations = root.children[1];
    ASSERT_EQ(strings.key, u"StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    // Language 0x0409 and code page 0x04E4 (1252) in hex; the Translation value below must name
    // the same pair.
    EXPECT_EQ(strings.children[0].key, u"040904E4");

    std::map<std::u16string, std::u16string> values;
    for (const VersionNode& value : strings.children[0].children) values[value.key] = text(value.value);
    // The count has to come before the lookups, because operator[] adds an empty entry for a key
    // that is missing.
    EXPECT_EQ(values.size(), 8u);
    EXPECT_EQ(values[u"FileVersion"], u"4.0");
    EXPECT_EQ(values[u"InternalName"], u"RPK");
    EXPECT_EQ(values[u"ProductVersion"], u"4.0");
    EXPECT_EQ(values[u"OriginalFilename"], u"reelpack.dll");
    for (const char16_t* ours : {u"CompanyName", u"FileDescription", u"LegalCopyright", u"ProductName"})
        EXPECT_FALSE(values[ours].empty()) << "no value for a standard key";

    ASSERT_EQ(translations.key, u"VarFileInfo");
    ASSERT_EQ(translations.children.size(), 1u);
    EXPECT_EQ(translations.children[0].key, u"Translation");
    EXPECT_EQ(translations.children[0].value, (std::vector<uint8_t>{0x09, 0x04, 0xE4, 0x04}));  // 0x0409, 1252
}

}  // namespace
