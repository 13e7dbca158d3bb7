// The reelhost commands, each driving the module through a host::Host the way
// the editor would. They print what they did to out and throw CommandError on
// failure, one sentence that says what could not be done and why, having left
// no partial output file.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "plugin_host.h"
#include "window_watcher.h"

namespace reelhost {

// Windows the module shows are closed by a watcher instead of waiting for a
// person: with shotDir, only after a script has taken a screenshot of each.
struct Headless {
    bool autoClose = false;
    std::string shotDir;
    bool enabled() const { return autoClose || !shotDir.empty(); }
    // Starts a watcher when enabled (creating shotDir first); leaves watcher empty otherwise.
    void watch(std::optional<host::WindowWatcher>& watcher) const;
};

void printModule(const host::Module& module, const std::string& path, std::ostream& out);

void showAbout(host::Host& host, const Headless& headless, std::ostream& out);

struct OpenRequest {
    std::string strip, image, sidecar;  // image: .png or .pam; sidecar empty: beside the image
};
void openStrip(host::Host& host, const OpenRequest& request, std::ostream& out);

void describeStrip(host::Host& host, const std::string& strip, std::ostream& out);

struct SaveRequest {
    std::string image, sidecar, strip;  // image: .png or .pam; sidecar empty: beside the image
    Headless headless;
};
void saveStrip(host::Host& host, const SaveRequest& request, std::ostream& out);

}  // namespace reelhost
