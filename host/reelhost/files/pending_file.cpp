#include "pending_file.h"

#include "host_error.h"
#include "input_file.h"
#include "system.h"
#include "temporary_files.h"
#include "unique_name.h"

namespace reelhost {

namespace {

// A random name, created exclusively: two runs that write one target, in one
// process or in two, never share a temporary file.
std::string createTemporary(const std::string& target) {
    auto held = holdTemporaries();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = target + ".partial-" + host::uniqueSuffix();
        if (createNewFile(path)) {
            keepTemporary(path);
            return path;
        }
    }
    throw host::HostError("cannot create a temporary file beside " + target + ": every name tried was taken");
}

}  // namespace

namespace {

bool writtenInPlace(const std::string& target) {
    const FileKind kind = fileKind(target);
    return kind == FileKind::Pipe || kind == FileKind::Other;
}

}  // namespace

PendingFile::PendingFile(std::string target)
    : target_(std::move(target)),
      inPlace_(writtenInPlace(target_)),
      temporary_(inPlace_ ? target_ : createTemporary(target_)) {}

PendingFile::~PendingFile() {
    if (committed_ || inPlace_) return;
    auto held = holdTemporaries();
    removeFile(temporary_);
    forgetTemporary(temporary_);
}

void PendingFile::commit() {
    if (inPlace_) return;
    auto held = holdTemporaries();
    replaceFile(temporary_, target_);
    forgetTemporary(temporary_);
    committed_ = true;
}

PendingFile& PendingGroup::add(std::string target) { return files_.emplace_back(std::move(target)); }

void PendingGroup::commit() {
    auto held = holdTemporaries();  // all of them or none, also when the run must end at once
    for (size_t i = 0; i < files_.size(); ++i) {
        try {
            files_[i].commit();
        } catch (const host::HostError&) {
            for (size_t j = 0; j < i; ++j)
                if (!files_[j].inPlace()) removeFile(files_[j].target());
            throw;
        }
    }
}

}  // namespace reelhost
