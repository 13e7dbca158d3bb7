/*
 * Keeps a process-wide set of temporary paths, so that a run that ends early can delete what it
 * left.
 */
#include "temporary_files.h"

#include <set>

#include "file_system.h"

namespace reelhost {

namespace {

// Recursive, because a thread that already holds it through holdTemporaries may call the functions
// below, as the cancel does with removeTemporaries.
std::recursive_mutex& lock() {
    static std::recursive_mutex held;
    return held;
}

std::set<std::string>& kept() {
    static std::set<std::string> paths;
    return paths;
}

}  // namespace

std::unique_lock<std::recursive_mutex> holdTemporaries() { return std::unique_lock<std::recursive_mutex>(lock()); }

void keepTemporary(const std::string& path) {
    auto held = holdTemporaries();
    kept().insert(path);
}

void forgetTemporary(const std::string& path) {
    auto held = holdTemporaries();
    kept().erase(path);
}

void removeTemporaries() {
    auto held = holdTemporaries();
    for (const std::string& path : kept()) removeFile(path);
    kept().clear();
}

}  // namespace reelhost
