// The temporary files of this process, for a cancel that must end the run at
// once: it removes them instead of the unwinding that would have.
#pragma once

#include <mutex>
#include <string>

namespace reelhost {

// Held while files are created, renamed or removed, so that an end at once
// waits for a group of renames to finish or roll back.
std::unique_lock<std::recursive_mutex> holdTemporaries();
void keepTemporary(const std::string& path);
void forgetTemporary(const std::string& path);
// Removes every file kept and not forgotten; the end at once calls it.
void removeTemporaries();

}  // namespace reelhost
