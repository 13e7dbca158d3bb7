#include "window_watcher.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace host {

struct WindowWatcher::Impl {
    std::string shotDir;
    std::vector<ShownWindow> shown;
    Impl* previous = nullptr;
#ifdef _WIN32
    struct Watched {
        HWND window;
        size_t index;  // into shown
        int ticks;
    };
    std::vector<Watched> watched;
    HHOOK hook = nullptr;
#endif
};

namespace {
// Per thread: the module runs on the thread of the host's call, and hosts on
// other threads (the Python package's) keep watchers of their own.
thread_local WindowWatcher::Impl* active = nullptr;
}  // namespace

std::vector<ShownWindow>* activeWindowLog() { return active ? &active->shown : nullptr; }

const std::vector<ShownWindow>& WindowWatcher::windows() const { return impl_->shown; }

#ifdef _WIN32
namespace {

constexpr UINT TickMs = 100;
constexpr int ShotWaitTicks = 100;  // 10 s for the screenshot script
constexpr UINT_PTR CloseTimer = 1;

std::string windowText(HWND window) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

std::string className(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK addChild(HWND child, LPARAM list) {
    ChildControl control;
    control.className = className(child);
    control.id = GetDlgCtrlID(child);
    control.style = static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE));
    control.text = windowText(child);
    if (lstrcmpiA(control.className.c_str(), "Static") == 0 && (control.style & SS_TYPEMASK) == SS_ICON)
        control.icon = reinterpret_cast<void*>(SendMessageA(child, STM_GETICON, 0, 0));
    reinterpret_cast<std::vector<ChildControl>*>(list)->push_back(control);
    return TRUE;
}

void record(HWND window, ShownWindow& shown) {
    shown.caption = windowText(window);
    shown.style = static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE));
    RECT frame{};
    GetWindowRect(window, &frame);
    shown.width = frame.right - frame.left;
    shown.height = frame.bottom - frame.top;
    shown.owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, addChild, reinterpret_cast<LPARAM>(&shown.children));
    // A message box always has a button; the about box has none.
    shown.about = true;
    for (const ChildControl& child : shown.children)
        if (lstrcmpiA(child.className.c_str(), "Button") == 0) shown.about = false;
}

std::string marker(const std::string& dir, const char* prefix, size_t index, const char* suffix) {
    return dir + "/" + prefix + std::to_string(index + 1) + suffix;
}

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void touch(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

WindowWatcher::Impl::Watched* watchedEntry(HWND window) {
    if (!active) return nullptr;
    for (WindowWatcher::Impl::Watched& entry : active->watched)
        if (entry.window == window) return &entry;
    return nullptr;
}

// First tick: the window has painted; record it and, with a shot folder, ask for
// the screenshot. Later ticks: close once the shot is taken or the wait is over.
VOID CALLBACK onTick(HWND window, UINT, UINT_PTR, DWORD) {
    WindowWatcher::Impl::Watched* entry = watchedEntry(window);
    if (!entry) {
        KillTimer(window, CloseTimer);
        return;
    }
    const std::string& dir = active->shotDir;
    bool close = false;
    if (entry->ticks++ == 0) {
        record(window, active->shown[entry->index]);
        if (dir.empty()) {
            close = true;
        } else {
            DeleteFileA(marker(dir, "shot-", entry->index, ".done").c_str());
            touch(marker(dir, "ready-", entry->index, ""));
        }
    } else {
        std::string done = marker(dir, "shot-", entry->index, ".done");
        close = fileExists(done) || entry->ticks > ShotWaitTicks;
        if (close) DeleteFileA(done.c_str());
    }
    if (close) {
        KillTimer(window, CloseTimer);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
}

LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam) {
    HWND window = reinterpret_cast<HWND>(wParam);
    // Only dialogs (message boxes and the about box) of this thread, each once:
    // wine activates some windows more than once, a host window of the test must
    // stay, and the hook also sees the dialogs of other processes as they come
    // to the front (tests that run at the same time).
    if (code == HCBT_ACTIVATE && active && IsWindow(window) && !watchedEntry(window) &&
        GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() && className(window) == "#32770") {
        active->watched.push_back({window, active->shown.size(), 0});
        active->shown.emplace_back();
        SetTimer(window, CloseTimer, TickMs, onTick);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

WindowWatcher::WindowWatcher(std::string shotDir) : impl_(new Impl()) {
    impl_->shotDir = std::move(shotDir);
    if (!impl_->shotDir.empty()) CreateDirectoryA(impl_->shotDir.c_str(), nullptr);
    impl_->previous = active;
    active = impl_.get();
    impl_->hook = SetWindowsHookExA(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
}

WindowWatcher::~WindowWatcher() {
    if (impl_->hook) UnhookWindowsHookEx(impl_->hook);
    active = impl_->previous;
}

#else

// Native builds have no windows: the module's stand-ins append to the list.
WindowWatcher::WindowWatcher(std::string) : impl_(new Impl()) {
    impl_->previous = active;
    active = impl_.get();
}

WindowWatcher::~WindowWatcher() { active = impl_->previous; }

#endif

}  // namespace host
