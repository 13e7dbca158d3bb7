/*
 * The first call to scratchPath picks a base, sweeps it, creates the folder and registers its
 * removal at exit; later calls find folder set and only join the name to it.
 */
#include "scratch_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const std::string Prefix = "reelpack-fuzz-";
fs::path folder;

void removeFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void removeOrphans(const fs::path& base) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(base, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, Prefix.size(), Prefix) != 0) continue;
        const long pid = std::strtol(name.c_str() + Prefix.size(), nullptr, 10);
        // Signal 0 only probes. ESRCH means the process is gone, while another failure such as
        // EPERM can mean a live process of another user, so its folder stays. A name without a
        // number parses as 0 and is skipped.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
    }
}
}  // namespace

std::string scratchPath(const std::string& name) {
    if (folder.empty()) {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        removeOrphans(base);
        folder = base / (Prefix + std::to_string(getpid()));
        fs::create_directories(folder);
        std::atexit(removeFolder);
    }
    return (folder / name).string();
}
