/*
 * Turns a window's texts into one line of UTF-8, and finds out whether a window can be created at
 * all. Each text is converted first and stripped of line breaks after.
 */
#include "window_report.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace reelhost {

namespace {

// Window texts come in the process code page (1250 under the Czech locale).
std::string toUtf8(const std::string& text) {
    // The conversion calls take a length of 0 as an error, so an empty text skips them.
    if (text.empty()) return text;
    // Each conversion runs twice: without a buffer to learn the size, then to fill it. With an
    // explicit length, no terminator is counted.
    int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring buffer(size_t(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), buffer.data(), wide);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

std::string windowSummary(const host::ShownWindow& window) {
    std::string summary = oneLine(toUtf8(window.caption));
    for (const host::ChildControl& child : window.children)
        if (!child.text.empty() && _stricmp(child.className.c_str(), "Static") == 0)
            summary += (summary.empty() ? "" : " | ") + oneLine(toUtf8(child.text));
    return summary;
}

bool windowsCanBeShown() {
    // STATIC is a system class, so nothing needs registering, and without WS_VISIBLE the probe
    // does not appear on screen.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!probe) return false;
    DestroyWindow(probe);
    return true;
}

}  // namespace reelhost
