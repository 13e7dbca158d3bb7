#include <filesystem>

#include "commands.h"

namespace reelhost {

void Headless::watch(std::optional<host::WindowWatcher>& watcher) const {
    if (!enabled()) return;
    if (!shotDir.empty()) std::filesystem::create_directories(std::filesystem::u8path(shotDir));
    watcher.emplace(shotDir);
}

}  // namespace reelhost
