// Files written under temporary names beside their targets and put in place
// only when every one of a group is complete, so that a failure never leaves
// a half-written file, nor half of a group. A target that is a device or a
// pipe (/dev/null, /dev/full) is written in place: a rename would replace the
// device itself, and it keeps nothing to lose. A symbolic link stays a link:
// the file it names is replaced, beside that file.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "console_cancel.h"
#include "system.h"

namespace reelhost {

class PendingFile {
public:
    // Throws host::HostError when target cannot be written.
    PendingFile(std::string target, std::shared_ptr<Folder> folder, const OutputTarget& resolved);
    ~PendingFile();  // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const { return path_; }
    const std::string& target() const { return target_; }  // as given, for messages
    bool inPlace() const { return !folder_; }

private:
    friend class PendingGroup;
    std::string target_;
    std::shared_ptr<Folder> folder_;  // none when written in place
    std::string name_, temporary_;    // in folder_
    std::string path_;
    bool committed_ = false;
};

// Whether a name written to is a device or a pipe, written in place.
bool writtenInPlace(const std::string& target);

// Files that appear together or not at all. The old files under the targets'
// names stay until every new one is in place, and come back when one cannot
// be; other reelhost runs wait for the commit to end, so that they see all of
// a group or none of it.
class PendingGroup {
public:
    // fresh: every target is new, and a commit that finds one there fails whole.
    explicit PendingGroup(bool fresh = false) : fresh_(fresh) {}
    PendingFile& add(std::string target);
    // Throws host::HostError, "cancelled" when run was cancelled before the
    // commit began; after that the commit ends either way.
    void commit(RunState& run = processRun());

private:
    bool fresh_;
    std::map<std::string, std::shared_ptr<Folder>> folders_;
    std::deque<PendingFile> files_;
};

}  // namespace reelhost
