#include "pending_file.h"

#include <algorithm>
#include <vector>

#include "host_error.h"
#include "system.h"
#include "temporary_files.h"
#include "unique_name.h"

namespace reelhost {

namespace {

// Short and in the folder, so that it fits beside any name the folder may hold.
std::string temporaryName() { return ".partial-" + host::uniqueSuffix(); }

// A random name, created exclusively: two runs that write one target, in one
// process or in two, never share a temporary file.
std::string createTemporary(const std::shared_ptr<Folder>& folder, const std::string& like,
                            const std::string& target) {
    auto held = holdTemporaries();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName();
        try {
            if (!folder->createNew(name, like)) continue;
        } catch (const host::HostError& e) {
            throw host::HostError(host::fileFailure(target, true, e.what()));
        }
        keepTemporary(folder, name);
        return name;
    }
    throw host::HostError(host::fileFailure(target, true, "every temporary name tried in its folder was taken"));
}

// A temporary second name of the file name, kept as a temporary file; empty
// where the folder holds no hard links.
std::string secondName(const std::shared_ptr<Folder>& folder, const std::string& name) {
    auto held = holdTemporaries();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string second = temporaryName();
        bool taken = false;
        if (folder->link(name, second, taken)) {
            keepTemporary(folder, second);
            return second;
        }
        if (!taken) break;
    }
    return "";
}

std::pair<std::string, std::string> split(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

bool writtenInPlace(const std::string& target) { return resolveOutput(target).kind == OutputTarget::Kind::Device; }

PendingFile::PendingFile(std::string target, std::shared_ptr<Folder> folder, const OutputTarget& resolved)
    : target_(std::move(target)), folder_(std::move(folder)) {
    if (!folder_) {
        path_ = target_;
        return;
    }
    if (resolved.kind == OutputTarget::Kind::Folder)
        throw host::HostError(target_ + " is a folder; reelhost writes files and replaces no folder");
    name_ = split(resolved.path).second;
    temporary_ = createTemporary(folder_, name_, target_);
    path_ = folder_->pathOf(temporary_);
}

PendingFile::~PendingFile() {
    if (committed_ || inPlace()) return;
    auto held = holdTemporaries();
    folder_->remove(temporary_);
    forgetTemporary(*folder_, temporary_);
}

PendingFile& PendingGroup::add(std::string target) {
    const OutputTarget resolved = resolveOutput(target);
    std::shared_ptr<Folder> folder;
    if (resolved.kind != OutputTarget::Kind::Device) {
        const std::string folderPath = split(resolved.path).first;
        std::shared_ptr<Folder>& known = folders_[folderPath];
        try {
            if (!known) known = std::make_shared<Folder>(folderPath);
        } catch (const host::HostError& e) {
            folders_.erase(folderPath);
            throw host::HostError(host::fileFailure(target, true, e.what()));
        }
        folder = known;
    }
    return files_.emplace_back(std::move(target), std::move(folder), resolved);
}

namespace {

// One file's step of a commit, and how to take it back.
struct Step {
    PendingFile* file;
    enum class How { Created, Exchanged, Aside } how;
    std::string old;  // the name that holds the old file, for Exchanged and Aside
};

std::string failure(const std::string& target, const std::string& reason) {
    return target + ": cannot be put in place: " + reason;
}

}  // namespace

void PendingGroup::commit(RunState& run) {
    std::vector<const Folder*> folders;
    for (const auto& [path, folder] : folders_)
        if (std::none_of(folders.begin(), folders.end(), [&](const Folder* f) { return f->sameAs(*folder); }))
            folders.push_back(folder.get());
    std::sort(folders.begin(), folders.end(), [](const Folder* a, const Folder* b) { return a->before(*b); });
    const CommitLock lock(folders);
    auto held = holdTemporaries();  // all of them or none, also when the run must end at once
    if (!run.beginCommit()) throw host::HostError("cancelled");

    std::vector<Step> steps;
    // Takes the steps back, last first; says what could not be.
    const auto undo = [&] {
        std::string lost;
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
            Folder& folder = *step->file->folder_;
            const std::string& name = step->file->name_;
            if (step->how == Step::How::Created) {
                folder.remove(name);
            } else if (step->how == Step::How::Exchanged ? !folder.exchange(step->file->temporary_, name)
                                                         : !folder.rename(step->old, name, true).empty()) {
                // Kept where it is, and said where.
                forgetTemporary(folder, step->old);
                if (step->how == Step::How::Exchanged) step->file->committed_ = true;
                lost += "; the old " + step->file->target() + " is now " + folder.pathOf(step->old);
            } else if (step->how == Step::How::Aside) {
                // A second name that was never renamed over stays beside the
                // old file's own: a rename between two names of one file does nothing.
                folder.remove(step->old);
                forgetTemporary(folder, step->old);
            }
        }
        return lost;
    };
    try {
        for (PendingFile& file : files_) {
            if (file.inPlace()) continue;
            Folder& folder = *file.folder_;
            std::string reason;
            if (!fresh_ && folder.entry(file.name_) == Folder::Entry::File) {
                if (folder.exchange(file.temporary_, file.name_)) {
                    steps.push_back({&file, Step::How::Exchanged, file.temporary_});
                    continue;
                }
                // No exchange here: the old file gets a second name first,
                // or goes aside where the folder has no hard links, and back
                // under its name on failure. Wine renames the file that a
                // link names, not the link: only a second name keeps it.
                std::string aside = secondName(file.folder_, file.name_);
                if (aside.empty()) {
                    aside = createTemporary(file.folder_, "", file.target());
                    reason = folder.rename(file.name_, aside, true);
                    if (!reason.empty()) {
                        folder.remove(aside);
                        forgetTemporary(folder, aside);
                        throw host::HostError(failure(file.target(), reason));
                    }
                }
                steps.push_back({&file, Step::How::Aside, aside});
                reason = folder.rename(file.temporary_, file.name_, true);
            } else {
                reason = folder.rename(file.temporary_, file.name_, !fresh_);
                if (reason.empty()) steps.push_back({&file, Step::How::Created, ""});
            }
            if (!reason.empty()) throw host::HostError(failure(file.target(), reason));
        }
    } catch (const host::HostError& e) {
        const std::string lost = undo();
        run.commitFailed();
        throw host::HostError(e.what() + lost);
    }
    for (Step& step : steps) {
        Folder& folder = *step.file->folder_;
        if (step.how != Step::How::Created) folder.remove(step.old);
        if (step.how == Step::How::Aside) forgetTemporary(folder, step.old);
        forgetTemporary(folder, step.file->temporary_);
        step.file->committed_ = true;
    }
    run.commitDone();
}

}  // namespace reelhost
