#include <filesystem>

#include "commands.h"

namespace reelhost {

void Headless::watch(std::optional<host::WindowWatcher>& watcher) const {
    if (!enabled()) return;
    if (!shotDir.empty()) std::filesystem::create_directories(shotDir);
    watcher.emplace(shotDir);
}

}  // namespace reelhost
