/*
 * Writers fill path(), and commit() renames that file to its target; a destructor that finds no
 * commit removes the temporary file instead. A group commits its files in the order they were
 * added and undoes the earlier renames when a later one fails.
 */
#include "pending_file.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include "command_error.h"

namespace reelhost {

PendingFile::PendingFile(std::string target)
    : target_(std::move(target)), temporary_(target_ + ".partial-" + std::to_string(getpid())) {}

PendingFile::~PendingFile() {
    if (committed_) return;
    std::error_code ignored;  // nothing to do if it was never created
    std::filesystem::remove(temporary_, ignored);
}

void PendingFile::commit() {
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) throw CommandError("cannot rename " + temporary_ + " to " + target_ + ": " + error.message());
    // Set only after the rename worked, so that after a failed one the destructor still removes
    // the temporary file.
    committed_ = true;
}

// A deque keeps references to its elements valid as it grows at the end, so callers may hold the
// returned file across later adds.
PendingFile& PendingGroup::add(std::string target) { return files_.emplace_back(std::move(target)); }

void PendingGroup::commit() {
    for (size_t i = 0; i < files_.size(); ++i) {
        try {
            files_[i].commit();
        } catch (const CommandError&) {
            std::error_code ignored;
            // With i = 2, targets 0 and 1 are removed; file 2 and those after it still have their
            // temporary names, which their destructors clear.
            for (size_t j = 0; j < i; ++j) std::filesystem::remove(files_[j].target(), ignored);
            throw;
        }
    }
}

}  // namespace reelhost
