/*
 * Keeps one process-wide list of temporary files under a mutex, which is recursive because a
 * caller may already hold it when it keeps or forgets a name.
 */
#include "temporary_files.h"

#include <map>
#include <utility>

namespace reelhost {

namespace {

// Never destroyed: an end at once may come while the process exits.
std::recursive_mutex& lock() {
    static auto* held = new std::recursive_mutex;
    return *held;
}

using Kept = std::map<std::pair<const Folder*, std::string>, std::shared_ptr<Folder>>;

Kept& kept() {
    static auto* files = new Kept;
    return *files;
}

}  // namespace

std::unique_lock<std::recursive_mutex> holdTemporaries() { return std::unique_lock<std::recursive_mutex>(lock()); }

void keepTemporary(const std::shared_ptr<Folder>& folder, const std::string& name) {
    auto held = holdTemporaries();
    // The key holds the folder's address; the shared_ptr beside it keeps that Folder alive, so the
    // address stays valid and removeTemporaries can still use it.
    kept().emplace(std::make_pair(folder.get(), name), folder);
}

void forgetTemporary(const Folder& folder, const std::string& name) {
    auto held = holdTemporaries();
    kept().erase(std::make_pair(&folder, name));
}

void removeTemporaries() {
    auto held = holdTemporaries();
    for (const auto& [file, folder] : kept()) folder->remove(file.second);
    kept().clear();
}

}  // namespace reelhost
