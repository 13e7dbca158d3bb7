// Watches the windows a module opens during a call (message box, about box),
// records what they show and closes them, so that tests and headless demos run
// unattended. On Windows a CBT hook does this; native builds have no windows and
// the module's message stand-ins record into the same list.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

struct ChildControl {
    std::string className;
    int id = 0;
    unsigned long style = 0;
    std::string text;          // bytes in the process code page (1250 under LC_ALL=cs_CZ.UTF-8)
    void* icon = nullptr;      // the icon an icon static shows
};

struct ShownWindow {
    std::string caption;       // window text
    unsigned long style = 0;
    int width = 0, height = 0; // pixels
    void* owner = nullptr;
    std::vector<ChildControl> children;
    int stringId = -1;         // native stand-in only: the string the module asked for
    bool beep = false;         // native stand-in only
    bool about = false;        // the about dialog rather than a message box
};

class WindowWatcher {
public:
    // shotDir non-empty: before closing window N, write shotDir/ready-N, wait up
    // to 10 s for shotDir/shot-N.done (a script takes the screenshot), then close.
    explicit WindowWatcher(std::string shotDir = "");
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;
    const std::vector<ShownWindow>& windows() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The list the active watcher fills; native message stand-ins append to it.
std::vector<ShownWindow>* activeWindowLog();

}  // namespace host
