// The module's real windows under wine: the about box with and without an
// operation under way, and the message for an image that no longer fits.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "module_texts.h"
#include "reelpack/host_interface.h"
#include "test_host.h"
#include "window_watcher.h"

namespace {

// With the screenshot script, each window is photographed into its own folder.
std::string shotDir(const char* name) {
    // An unset or empty variable gives an empty string rather than a path starting with a slash.
    const char* root = std::getenv("REELPACK_SHOT_DIR");
    return root && *root ? std::string(root) + "/" + name : std::string();
}

// A visible top-level window standing for the editor's main window.
class HostWindow {
public:
    // Each object creates its own window, but the window class is registered for the process and
    // outlives them, so later objects reuse it.
    HostWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        // Windows takes a system colour index plus one in place of a brush handle.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        windowClass.lpszClassName = "ReelhostTestWindow";
        RegisterClassA(&windowClass);  // fails harmlessly when already registered
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "Reelhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                  520, 380, nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    // The handle is valid only while this object lives, so the owner has to outlast every call
    // that is given its window.
    ~HostWindow() { DestroyWindow(window_); }
    HWND handle() const { return window_; }

private:
    HWND window_;
};

// Ignores case, as Windows does when it matches class names.
bool isClass(const host::ChildControl& control, const char* name) {
    return lstrcmpiA(control.className.c_str(), name) == 0;
}

void expectAboutBox(const host::ShownWindow& shown, HWND owner) {
    EXPECT_TRUE(shown.about);
    EXPECT_EQ(shown.owner, owner);
    EXPECT_EQ(shown.caption, "");
    // WS_CAPTION is two bits, border and dialog frame, so the masked value is compared with the
    // whole constant; one of the bits alone is not a caption bar.
    EXPECT_NE(shown.style & WS_CAPTION, static_cast<unsigned long>(WS_CAPTION)) << "a caption bar";
    // The mask is 0x80000000 + 0x80 + 0x40. Bits outside it are not checked here.
    EXPECT_EQ(shown.style & 0x800000C0, 0x800000C0u) << "pop-up, modal frame, font from the template";
    // The order matters: entry i is compared with child i of the box.
    const std::string lines[] = {displayName().cp1250, rightsNotice().cp1250, "4.0", aboutDescription().cp1250};
    // Fatal, because the loop indexes four children without further checks.
    ASSERT_EQ(shown.children.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const host::ChildControl& line = shown.children[i];
        EXPECT_TRUE(isClass(line, "Static")) << line.className;
        // The usual static control id is -1; cut to 16 bits, it matches whether it was reported as
        // -1 or as 65535.
        EXPECT_EQ(static_cast<uint16_t>(line.id), 0xFFFF);
        // The whole style word is compared, so an extra bit fails too: 0x40000000 + 0x10000000 +
        // 0x20000 + 1.
        EXPECT_EQ(line.style, 0x50020001u) << "child, visible, group, centred";
        EXPECT_EQ(line.text, lines[i]);
    }
}

TEST(RealWindows, AboutBoxWithAndWithoutState) {
    struct Case {
        const char* shots;
        bool withState;
        int16_t result;  // without a state the host's preset value stays
    };
    HostWindow owner;
    for (const Case& c : {Case{"about-without-state", false, 7}, Case{"about-with-state", true, 0}}) {
        SCOPED_TRACE(c.shots);
        // A new host for each case, so the state made in one round cannot leak into the other.
        host::TestHost h(testModule());
        if (c.withState) {
            ASSERT_EQ(h.call(SelSaveCheckContinue), 0);  // creates the state
        }
        // The about block only points at this one, so both must stay in scope until the call
        // returns.
        PlatformBlock platform{owner.handle()};
        AboutBlock block{&platform};
        // Constructed before the call, so that it is already in place when the box appears.
        host::WindowWatcher watcher(shotDir(c.shots));
        // The last argument presets the result to 7. With a state the module must overwrite it
        // with 0; without one the 7 must survive.
        EXPECT_EQ(h.callRaw(SelAbout, &block, 7), c.result);
        EXPECT_EQ(h.dataSlot() != 0, c.withState);
        ASSERT_EQ(watcher.windows().size(), 1u);
        expectAboutBox(watcher.windows()[0], owner.handle());
    }
}

void expectGeometryMessage(const host::ShownWindow& shown, HWND owner) {
    EXPECT_FALSE(shown.about);
    EXPECT_EQ(shown.owner, owner);
    EXPECT_EQ(shown.caption, displayName().cp1250);
    // Counts rather than flags, so a duplicated text, icon or button fails as surely as a missing
    // one, whatever the order of the children.
    int texts = 0, informationIcons = 0, buttons = 0, okButtons = 0;
    // With a null instance this is the shared system icon: its handle can be compared directly and
    // must not be destroyed.
    HICON information = LoadIconA(nullptr, IDI_INFORMATION);
    for (const host::ChildControl& child : shown.children) {
        if (isClass(child, "Static") && child.text == geometryMessage().cp1250) ++texts;
        if (isClass(child, "Static") && child.icon == information) ++informationIcons;
        if (isClass(child, "Button")) {
            ++buttons;
            if (child.id == IDOK) ++okButtons;
        }
    }
    EXPECT_EQ(texts, 1) << "the three lines of the message";
    EXPECT_EQ(informationIcons, 1);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(okButtons, 1);
}

// An image one column wider than its strip layout fails the save check with 1,
// which the module shows as its message.
TEST(RealWindows, GeometryChangeShowsOneMessage) {
    HostWindow owner;
    host::TestHost h(testModule());
    h.ownerWindow = owner.handle();
    h.beginOperation();

    StripLayout layout{};
    layout.magic = 0x5471706B;  // "Tqpk"
    layout.frameCount = 1;
    layout.frameWidth = 4;
    layout.frameHeight = 3;
    layout.columnGap = 10;
    layout.gridRows = 1;
    layout.gridColumns = 1;
    // A handle points to a pointer to its block, hence the single dereference in the copy below.
    Handle documentInfo = h.newHandle(sizeof layout);
    std::memcpy(*documentInfo, &layout, sizeof layout);
    HostParams& params = h.params();
    params.documentInfo = documentInfo;
    params.colorMode = 3;
    params.bitDepth = 8;
    params.planeCount = 4;
    // The rows agree with the layout, one grid row of 3. Only the columns differ, 5 against 1 x 4
    // with no gap, so the width alone must set off the message.
    params.imageRows = 3;
    params.imageCols = 5;

    host::WindowWatcher watcher(shotDir("message-box"));
    EXPECT_EQ(h.call(SelSaveCheckStart), 1);
    ASSERT_EQ(watcher.windows().size(), 1u);
    expectGeometryMessage(watcher.windows()[0], owner.handle());
}

}  // namespace
