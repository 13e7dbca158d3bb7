/*
 * Looks resources up in one shared module handle by exact type, name and language, and copies
 * their bytes out, so that callers own what they compare. A module that fails to load shows up as
 * an absent resource. The byte comparison turns a mismatch into a short hex window for the test
 * log.
 */
#include "module_resources.h"

#include <cstdio>
#include <string>

HMODULE reelpackModule() {
    // The static keeps the first result for the whole process; a null from a failed load is kept
    // too and not retried.
    static HMODULE module = LoadLibraryA("reelpack.dll");
    return module;
}

std::optional<std::vector<uint8_t>> czechResource(LPCSTR type, LPCSTR name) {
    HMODULE module = reelpackModule();
    HRSRC found = module ? FindResourceExA(module, type, name, CzechLanguage) : nullptr;
    if (!found) return std::nullopt;
    const uint8_t* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    if (!data) return std::nullopt;
    return std::vector<uint8_t>(data, data + SizeofResource(module, found));
}

static std::string hexAround(const std::vector<uint8_t>& bytes, size_t at) {
    std::string out;
    char cell[4];
    // The difference is unsigned, so positions below 8 are clamped to 0 instead of wrapping. With
    // at = 20 the window is bytes 12 to 27.
    size_t from = at < 8 ? 0 : at - 8;
    for (size_t i = from; i < bytes.size() && i < at + 8; ++i) {
        std::snprintf(cell, sizeof cell, i == at ? "[%02X" : " %02X", bytes[i]);
        out += cell;
        if (i == at) out += "]";
    }
    return out;
}

::testing::AssertionResult sameBytes(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected) {
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    if (at == actual.size() && at == expected.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << at << "\n  actual:   "
                                         << hexAround(actual, at) << "\n  expected: " << hexAround(expected, at);
}
