// The resource and window checks mean something only under wine with the
// Czech ANSI code page; fail loudly when a test program ran anywhere else.
#include <windows.h>

#include <gtest/gtest.h>

TEST(Platform, RunsUnderWine) {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    ASSERT_NE(ntdll, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")), nullptr);
}

TEST(Platform, AnsiCodePageIsCzech) {
    EXPECT_EQ(GetACP(), 1250u) << "run wine with LC_ALL=cs_CZ.UTF-8";
}
