// The resources the host reads before it calls the module: which ones exist,
// the property list, the name resource and the older information resource.
#include <set>
#include <string>
#include <utility>

#include "byte_writer.h"
#include "module_resources.h"
#include "module_texts.h"

namespace {

constexpr int RgbMode = 3;
constexpr int16_t LargestImage = 32767;

// One flag per image mode, mode 0 in the top bit of the first byte.
ByteWriter modeFlags(int mode) {
    // Mode 3 gives 0x80 >> 3 = 0x10 in the first byte. The four bytes have room for modes 0 to 31.
    uint8_t flags[4] = {};
    flags[mode / 8] = static_cast<uint8_t>(0x80 >> (mode % 8));
    return ByteWriter().u8(flags[0]).u8(flags[1]).u8(flags[2]).u8(flags[3]);
}

// The largest plane count of each of the 16 modes: four planes of RGB, nothing else.
ByteWriter planesPerMode() {
    // Always 16 two-byte counts, 32 bytes in all.
    ByteWriter w;
    for (int mode = 0; mode < 16; ++mode) w.i16(mode == RgbMode ? 4 : 0);
    return w;
}

ByteWriter nameResource() { return ByteWriter().i16(3).chars(displayName().cp1250).u8(0); }

// Builds the list as a 10-byte header followed by the properties in order. Values written with
// code() are stored with their characters reversed, because the number is little-endian; those
// written with chars() keep their reading order. Swapping the two changes the bytes but not the
// size, so the size check alone would not notice.
std::vector<uint8_t> expectedPropertyList() {
    const std::vector<std::pair<const char*, ByteWriter>> properties = {
        {"kind", ByteWriter().code("ZQHF")},
        {"vers", ByteWriter().u32(1u << 16)},
        {"name", ByteWriter().u8(8).chars("Reelpack")},
        {"wx86", ByteWriter().chars("ENTRYPOINT1").u8(0)},
        {"mode", modeFlags(RgbMode)},
        {"fmTC", ByteWriter().code("Reel").code("Cutr")},
        {"RdTy", ByteWriter().code("Reel").code("Cutr")},
        {"WrTy", ByteWriter().code("Reel").code("Cutr")},
        {"RdEx", ByteWriter().chars("RPK ")},
        {"WrEx", ByteWriter().chars("RPK ")},
        {"fmtf", ByteWriter().u8(0x28).zeros(3)},
        {"mxsz", ByteWriter().i16(LargestImage).i16(LargestImage)},
        {"mxch", planesPerMode()},
    };
    ByteWriter list;
    list.u16(1).u32(0).u32(static_cast<uint32_t>(properties.size()));
    for (const auto& property : properties) {
        // Rounds the value up to a multiple of 4, and the length field holds this rounded size.
        // The name takes 1 + 8 = 9 bytes, so 12 is written as its length and 3 zeros follow it.
        size_t padded = (property.second.size() + 3) / 4 * 4;
        list.code("ZQHM").code(property.first).u32(0).u32(static_cast<uint32_t>(padded));
        list.append(property.second.bytes()).zeros(padded - property.second.size());
    }
    return list.bytes();
}

// Starts with the whole name resource and has no padding. Only two of the four flag bytes go in,
// enough for 16 modes. The type codes are written with chars(), so they are not reversed as in the
// property list.
std::vector<uint8_t> expectedInformationResource() {
    const std::vector<uint8_t> mode = modeFlags(RgbMode).bytes();
    ByteWriter w = nameResource();
    w.u16(1).u32(0).u8(mode[0]).u8(mode[1]);
    w.u16(66).u16(8).chars("    ").u16(1).u16(1).u16(1).u8(0).u8(1).u8(0).u8(0);
    w.append(planesPerMode().bytes()).i16(LargestImage).i16(LargestImage);
    w.chars("Reel").chars("mdos").chars("Reel").chars("Cutr").chars("RPK ");
    return w.bytes();
}

TEST(DeclaredResources, PropertyListIsExact) {
    std::optional<std::vector<uint8_t>> list = czechResource("KVLS", MAKEINTRESOURCEA(16000));
    ASSERT_TRUE(list) << "no Czech KVLS 16000";
    std::vector<uint8_t> expected = expectedPropertyList();
    // Checks the expectation itself before it is compared: 10 bytes of header, 13 property headers
    // of 16 and 108 bytes of padded values make 326.
    ASSERT_EQ(expected.size(), 326u);
    EXPECT_TRUE(sameBytes(*list, expected));
}

TEST(DeclaredResources, NameResourceIsExact) {
    std::optional<std::vector<uint8_t>> name = czechResource("_ZQHF", MAKEINTRESOURCEA(1));
    ASSERT_TRUE(name) << "no Czech _ZQHF 1";
    // Two bytes of number, nine of name and the closing zero.
    ASSERT_EQ(nameResource().size(), 12u);
    EXPECT_TRUE(sameBytes(*name, nameResource().bytes()));
}

TEST(DeclaredResources, InformationResourceIsExact) {
    std::optional<std::vector<uint8_t>> info = czechResource("KVNF", MAKEINTRESOURCEA(1));
    ASSERT_TRUE(info) << "no Czech KVNF 1";
    std::vector<uint8_t> expected = expectedInformationResource();
    // 12 bytes of name resource, 8 up to the flags, 18 of fixed fields, 32 of plane counts, 4 of
    // image size and 20 of codes.
    ASSERT_EQ(expected.size(), 94u);
    EXPECT_TRUE(sameBytes(*info, expected));
}

// Every resource in the file, as "type/name/language".
std::set<std::string> resourceInventory(HMODULE module) {
    // Three nested enumerations: each type lists its names, each name its languages, and only the
    // innermost adds an entry. The functions are static so that they can serve as plain Windows
    // callbacks, and the address of the set travels through the LONG_PTR argument.
    struct Walk {
        static std::string label(LPCSTR id) {
            // An integer id is a small number held in the pointer and must not be read as a
            // string, so it becomes "#" and the number.
            return IS_INTRESOURCE(id) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(id)) : std::string(id);
        }
        static BOOL CALLBACK language(HMODULE, LPCSTR type, LPCSTR name, WORD lang, LONG_PTR out) {
            reinterpret_cast<std::set<std::string>*>(out)->insert(label(type) + "/" + label(name) + "/" +
                                                                  std::to_string(lang));
            // TRUE keeps the enumeration going; FALSE would end it after this entry.
            return TRUE;
        }
        static BOOL CALLBACK name(HMODULE m, LPCSTR type, LPSTR name, LONG_PTR out) {
            EnumResourceLanguagesA(m, type, name, language, out);
            return TRUE;
        }
        static BOOL CALLBACK type(HMODULE m, LPSTR type, LONG_PTR out) {
            EnumResourceNamesA(m, type, name, out);
            return TRUE;
        }
    };
    std::set<std::string> found;
    EnumResourceTypesA(module, Walk::type, reinterpret_cast<LONG_PTR>(&found));
    return found;
}

TEST(DeclaredResources, EveryResourceIsCzechAndNoneIsExtra) {
    // Fatal, because Windows takes a null module to mean the running program, and the inventory
    // would then list the test's own resources.
    ASSERT_NE(reelpackModule(), nullptr);
    auto entry = [](const std::string& type, int name) {
        return type + "/#" + std::to_string(name) + "/" + std::to_string(CzechLanguage);
    };
    // String tables are stored in blocks of 16, numbered from 1: 16000 and 16001 both fall in
    // block 1001, and 20001 falls in 1251.
    auto stringBlock = [](int stringId) { return stringId / 16 + 1; };
    std::set<std::string> expected = {
        entry("KVLS", 16000),
        entry("KVNF", 1),
        entry("_ZQHF", 1),
        entry("#5", 16000),                // dialog
        entry("#6", stringBlock(16000)),   // strings 16000 and 16001
        entry("#6", stringBlock(20001)),
        entry("#16", 1),                   // version block
    };
    // Comparing whole sets catches a missing resource, an extra one and one in another language
    // alike.
    EXPECT_EQ(resourceInventory(reelpackModule()), expected);
}

}  // namespace
