// The temporary files of this process, for a cancel that must end the run at
// once: it removes them instead of the unwinding that would have.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "system.h"

namespace reelhost {

// Held while files are created, renamed or removed, so that an end at once
// waits for a group of renames to finish or roll back.
std::unique_lock<std::recursive_mutex> holdTemporaries();
void keepTemporary(const std::shared_ptr<Folder>& folder, const std::string& name);
void forgetTemporary(const Folder& folder, const std::string& name);
// Removes every file kept and not forgotten; the end at once calls it.
void removeTemporaries();

}  // namespace reelhost
