// reelhost about: the module's about box, shown as the editor's menu would.
#include "commands.h"
#include "host_error.h"
#include "program_kind.h"
#include "result_names.h"
#include "window_report.h"

namespace reelhost {

// Throws when the box cannot be shown, and prints a summary of the windows only in a headless run.
void showAbout(host::Host& host, const Headless& headless, std::ostream& out) {
    // This is not a template, so both branches must compile in the native and the Windows build
    // alike.
    if constexpr (NativeProgram) {
        throw host::HostError(onlyTheWindowsProgram("has no windows", "about"));
    } else {
        if (!windowsCanBeShown())
            throw host::HostError("no window can be shown here: there is no display (under wine: set DISPLAY to a "
                                  "running X server, or run it under xvfb-run)");
        // Started before about(), since nobody else would close the box in a headless run. It
        // stays empty when headless is off.
        std::optional<host::WindowWatcher> watcher;
        headless.watch(watcher);
        requireSuccess(host.about());
        if (!watcher) return;
        // A successful call that showed nothing still counts as a failure.
        if (watcher->windows().empty()) throw host::HostError("the module showed no about box");
        for (const host::ShownWindow& window : watcher->windows())
            out << "about box: " << windowSummary(window) << "\n";
    }
}

}  // namespace reelhost
