/*
 * Opens files, finds where an output name leads, and changes the entries of a folder on a POSIX
 * system. A Folder keeps its directory open, and its changes go through that descriptor, so they
 * reach the same directory even if its path is renamed meanwhile. CommitLock locks those same
 * descriptors, so the folders must outlive the lock.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "host_error.h"
#include "system.h"

namespace reelhost {

namespace {

// The kernel's own limit on a chain of links.
constexpr int MaxLinks = 40;

// "out" gives ".", "/out" gives "/" and "/a/out" gives "/a".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::FILE* openStdioFile(const std::string& path, const char* mode, std::string& reason) {
    // Cleared first, so that a failure that sets none is not told by a reason
    // left over from an earlier call.
    errno = 0;
    std::FILE* file = nullptr;
    if (mode[0] != 'w') {
        file = std::fopen(path.c_str(), mode);
    } else if (const int fd = host::openForRewrite(path, O_WRONLY); fd >= 0) {
        file = ::fdopen(fd, mode);
        if (!file) {
            const int error = errno;
            ::close(fd);
            // close may change errno, and the reason below must be fdopen's.
            errno = error;
        }
    }
    if (!file) reason = host::runtimeErrorText(errno);
    return file;
}

// lstat does not follow links, so a link whose target is gone still counts as listed.
bool nameListed(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// Follows links one at a time, so that a link to a file that does not exist yet gives the target's
// path as Missing, not the link's own.
OutputTarget resolveOutput(const std::string& path) {
    // What the name reaches first: /dev/stdout names a terminal or a pipe
    // through links that name no path.
    struct stat reached;
    if (::stat(path.c_str(), &reached) == 0 && !S_ISREG(reached.st_mode) && !S_ISDIR(reached.st_mode))
        return {path, OutputTarget::Kind::Device};
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat status;
        if (::lstat(at.c_str(), &status) != 0) {
            if (errno == ENOENT) return {at, OutputTarget::Kind::Missing};
            throw host::HostError(path + ": " + host::systemErrorText());
        }
        if (S_ISREG(status.st_mode)) return {at, OutputTarget::Kind::Regular};
        if (S_ISDIR(status.st_mode)) return {at, OutputTarget::Kind::Folder};
        if (!S_ISLNK(status.st_mode)) return {at, OutputTarget::Kind::Device};
        // Forty links are followed; a forty-first throws.
        if (links == MaxLinks) throw host::HostError(path + ": its symbolic links make a loop");
        // readlink adds no terminator and returns the length, to which the string is then cut.
        std::string named(size_t(status.st_size) + 1, '\0');
        const ssize_t length = ::readlink(at.c_str(), named.data(), named.size());
        if (length < 0) throw host::HostError(path + ": " + host::systemErrorText());
        named.resize(size_t(length));
        // A relative target counts from the link's own folder: /a/x pointing to y leads to /a/y.
        at = named.front() == '/' ? named : folderOf(at) + "/" + named;
    }
}

Folder::Folder(const std::string& path) : path_(path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status;
    // The reason is taken before close, which could overwrite errno.
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        const std::string reason = host::systemErrorText();
        if (fd >= 0) ::close(fd);
        throw host::HostError(reason);
    }
    handle_ = fd;
    device_ = status.st_dev;
    node_ = status.st_ino;
}

Folder::~Folder() { ::close(int(handle_)); }

std::string Folder::pathOf(const std::string& name) const { return path_ + "/" + name; }

// False only when the name is taken, so a caller can tell that from a failure, which throws.
// O_EXCL makes the check and the creation one step.
bool Folder::createNew(const std::string& name, const std::string& likeName) {
    struct stat like;
    const bool hasLike = !likeName.empty() && ::fstatat(int(handle_), likeName.c_str(), &like, 0) == 0;
    // Readable by no one else until it has the mode of the file it replaces.
    const int fd = ::openat(int(handle_), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, hasLike ? 0600 : 0644);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw host::HostError(host::systemErrorText());
    }
    // The owner comes before the mode, since a change of owner can clear the set-user-ID and
    // set-group-ID bits.
    if (hasLike) {
        // The owner and group only where the process may give them; the mode always.
        const int ignored = ::fchown(fd, like.st_uid, like.st_gid);
        (void)ignored;
        if (::fchmod(fd, like.st_mode & 07777) != 0) {
            const std::string reason = host::systemErrorText();
            ::close(fd);
            remove(name);
            throw host::HostError(reason);
        }
    }
    ::close(fd);
    return true;
}

// A hard link does not replace an existing name; taken tells that case from other failures.
bool Folder::link(const std::string& name, const std::string& newName, bool& taken) {
    const bool linked = ::linkat(int(handle_), name.c_str(), int(handle_), newName.c_str(), 0) == 0;
    taken = !linked && errno == EEXIST;
    return linked;
}

// Swaps two existing names in one step, so neither is ever absent; false also where the file
// system cannot do it.
bool Folder::exchange(const std::string& a, const std::string& b) {
    return ::renameat2(int(handle_), a.c_str(), int(handle_), b.c_str(), RENAME_EXCHANGE) == 0;
}

// An empty string means success. Without replace, the kernel refuses an existing target in the
// same step as the rename.
std::string Folder::rename(const std::string& from, const std::string& to, bool replace) {
    const int result = replace ? ::renameat(int(handle_), from.c_str(), int(handle_), to.c_str())
                               : ::renameat2(int(handle_), from.c_str(), int(handle_), to.c_str(), RENAME_NOREPLACE);
    if (result == 0) return "";
    if (errno == EEXIST) return "another run wrote it meanwhile";
    return host::systemErrorText();
}

void Folder::remove(const std::string& name) { ::unlinkat(int(handle_), name.c_str(), 0); }

// A symbolic link is not followed and counts as Other; a failed look counts as None.
Folder::Entry Folder::entry(const std::string& name) const {
    struct stat status;
    if (::fstatat(int(handle_), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return Entry::None;
    return S_ISREG(status.st_mode) ? Entry::File : Entry::Other;
}

bool Folder::sameAs(const Folder& other) const { return device_ == other.device_ && node_ == other.node_; }

// Orders by device, then by node: device 1, node 9 comes before device 2, node 3. Locks taken in
// such a fixed order cannot leave two runs waiting for each other.
bool Folder::before(const Folder& other) const {
    return device_ != other.device_ ? device_ < other.device_ : node_ < other.node_;
}

// Locks in the order given and waits for each. An flock belongs to one opening of a directory, so
// two Folder objects for the same directory would block each other even within one process; the
// list must name each directory once.
CommitLock::CommitLock(const std::vector<const Folder*>& folders) {
    for (const Folder* folder : folders) {
        if (::flock(int(folder->handle_), LOCK_EX) != 0) {
            const std::string reason = host::systemErrorText();
            // A constructor that throws gets no destructor call, so the locks already taken are
            // given back here.
            release();
            throw host::HostError("the folder " + folder->path() + " cannot be locked: " + reason);
        }
        held_.push_back(folder->handle_);
    }
}

CommitLock::~CommitLock() { release(); }

void CommitLock::release() {
    // Only the lock is dropped; the descriptor belongs to its Folder, which closes it.
    for (intptr_t fd : held_) ::flock(int(fd), LOCK_UN);
    held_.clear();
}

}  // namespace reelhost
