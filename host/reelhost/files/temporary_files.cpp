#include "temporary_files.h"

#include <set>

#include "system.h"

namespace reelhost {

namespace {

// Never destroyed: an end at once may come while the process exits.
std::recursive_mutex& lock() {
    static auto* held = new std::recursive_mutex;
    return *held;
}

std::set<std::string>& kept() {
    static auto* paths = new std::set<std::string>;
    return *paths;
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
