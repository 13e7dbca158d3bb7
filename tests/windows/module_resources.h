// Access to the built module's resources as the loader sees them, for the
// resource tests.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

constexpr WORD CzechLanguage = MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT);  // 1029

// reelpack.dll from the test's working folder, loaded once.
HMODULE reelpackModule();

// The bytes of one resource filed under Czech, or nothing when there is none.
std::optional<std::vector<uint8_t>> czechResource(LPCSTR type, LPCSTR name);

// Equal byte strings, or a message naming the sizes and the first difference.
::testing::AssertionResult sameBytes(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected);
