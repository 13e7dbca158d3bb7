#include <filesystem>

#include "commands.h"
#include "program_kind.h"

namespace reelhost {

void Headless::watch(std::optional<host::WindowWatcher>& watcher) const {
    // Natively the module's windows are records that only a watcher keeps.
    if (!enabled() && !NativeProgram) return;
    if (!shotDir.empty()) std::filesystem::create_directories(std::filesystem::u8path(shotDir));
    watcher.emplace(shotDir);
}

}  // namespace reelhost
