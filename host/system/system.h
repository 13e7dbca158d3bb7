// Every call whose form differs between systems, each implemented once per
// system in a _posix or _win file beside this one. Every name is UTF-8; under
// Windows the wide calls carry it, so that any name round-trips. The host's
// error and the system's reason texts are in host_error.h, the temporary file
// in spill_file.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The system's own reason behind a C runtime errno, where the runtime keeps
// one that it did not map; empty when errno error says all there is.
std::string systemReasonBehind(int error);

// UTF-8, the encoding of every name and message of the host, and the UTF-16
// of the Windows wide calls (Windows only). Invalid sequences become U+FFFD.
std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);

// Opening a file to write it from its start (POSIX only): open() with access
// (O_WRONLY or O_RDWR) and O_CREAT, emptying the file as O_TRUNC would but
// only when it holds something: ext4 flushes on close any file that was
// truncated to empty, and a new file written in one go then pays for starting
// its own writeback. -1 with errno on failure.
int openForRewrite(const std::string& path, int access);

// fseek and ftell with 64-bit offsets, for files past 2 GiB; false or -1, with
// errno, on failure.
bool seekStdioFile(std::FILE* file, int64_t offset, int origin);
int64_t tellStdioFile(std::FILE* file);
// The bytes from the current position to the end of a regular file; empty for
// a pipe, a terminal or a file whose size cannot be found.
std::optional<int64_t> bytesLeftInFile(std::FILE* file);
// Whether the stream is a terminal.
bool isTerminal(std::FILE* stream);

// The file the module reads or writes through the support library, as the
// parameter block carries it: opened to read, or created empty to read and
// write. NoModuleFile on failure, with the reason for systemErrorText().
constexpr intptr_t NoModuleFile = -1;
intptr_t openModuleFile(const std::string& path, bool forWriting);
void closeModuleFile(intptr_t file);

}  // namespace host

namespace reelhost {

// The program's arguments in UTF-8, its name first: under Windows from the
// wide command line, whatever the code page.
std::vector<std::string> programArguments(int argc, char** argv);
// Standard input, output and error in binary mode, and a console that shows UTF-8.
void prepareStandardStreams();

// fopen with mode "rb" or "wb"; null on failure, with the system's reason.
std::FILE* openStdioFile(const std::string& path, const char* mode, std::string& reason);
// Whether the folder lists the name, whatever it names: under wine the file
// calls fail on a named pipe as on a missing file, and only the listing tells.
bool nameListed(const std::string& path);

// What an output name leads to once its symbolic links are followed: the
// file that is written (beside which its temporary file lies) and what is
// there now. Throws host::HostError for a loop of links.
struct OutputTarget {
    enum class Kind { Missing, Regular, Folder, Device };  // Device: a device or a named pipe
    std::string path;
    Kind kind;
};
OutputTarget resolveOutput(const std::string& path);

// A folder that files are written in, held open (natively by a descriptor),
// so that its temporary files are created, renamed and removed in it even
// when the folder is renamed during the run.
class Folder {
public:
    explicit Folder(const std::string& path);  // throws host::HostError with the reason alone
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& path() const { return path_; }
    std::string pathOf(const std::string& name) const;
    // Creates name for this run alone: false when the name is taken. The file
    // takes the mode, owner and group of likeName where it exists and the
    // process may set them. Throws host::HostError with the reason.
    bool createNew(const std::string& name, const std::string& likeName);
    // Gives the file name a second name, newName, in the same folder: false
    // with taken set when newName is there, false alone where the folder
    // cannot hold hard links.
    bool link(const std::string& name, const std::string& newName, bool& taken);
    // Swaps two names at once; false where the system cannot (then nothing changed).
    bool exchange(const std::string& a, const std::string& b);
    // Renames from to to; replace false refuses a to that exists (the reason
    // then says so). Returns the system's reason on failure, empty on success.
    std::string rename(const std::string& from, const std::string& to, bool replace);
    // Removes a file, if it is there; also from the cancel thread.
    void remove(const std::string& name);
    // What the name is now: a link counts as Other.
    enum class Entry { None, File, Other };
    Entry entry(const std::string& name) const;
    // The same folder, however reached: for the lock of one commit.
    bool sameAs(const Folder& other) const;
    bool before(const Folder& other) const;  // one order for every run

private:
    friend class CommitLock;
    std::string path_;
    intptr_t handle_ = -1;
    unsigned long long device_ = 0, node_ = 0;
};

// Held while the renames of a commit run, on each folder they touch, so that
// other reelhost runs see a commit as one step.
class CommitLock {
public:
    explicit CommitLock(const std::vector<const Folder*>& folders);  // throws host::HostError
    ~CommitLock();
    CommitLock(const CommitLock&) = delete;
    CommitLock& operator=(const CommitLock&) = delete;

private:
    void release();
    std::vector<intptr_t> held_;
};

// Which module reelhost drives: the DLL that --module names, or by default
// reelpack.dll beside its own executable, as the editor looks for its plug-ins
// in its own folder. The native program has the module linked in and loads
// none. The path to hand to host::Module::load; given is --module's value or empty.
std::string moduleToLoad(const std::string& given);

// The processors an encoder may keep busy.
int processorCount();

// What a cancel does when it comes; atOnce for one that leaves no time to
// stop cleanly. It ends the process, with exitStatus, when it must not wait.
using CancelArrived = void (*)(bool atOnce, int exitStatus);
// Installs the system's handlers, which call arrived.
void installSystemHandlers(CancelArrived arrived);
#ifndef _WIN32
// Holds the cancel signals back until installSystemHandlers takes them, so
// that one sent while the program loads is not the end without a word.
void holdCancelSignals();
#endif
// Writes to standard error with no lock that a stopped thread may hold.
void writeErrorText(const char* text);

}  // namespace reelhost
