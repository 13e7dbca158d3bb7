// Every call whose form differs between systems, each implemented once per
// system in a _posix or _win file beside this one. Every name is UTF-8; under
// Windows the wide calls carry it, so that any name round-trips. The host's
// error and the system's reason texts are in host_error.h, the temporary file
// in spill_file.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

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

// fopen with mode "rb" or "wb"; null on failure, with the system's reason.
std::FILE* openStdioFile(const std::string& path, const char* mode, std::string& reason);
// Creates an empty file that did not exist, for this run alone. False when
// the name is taken; throws host::HostError with the reason on any other failure.
bool createNewFile(const std::string& path);
// Renames from over to, replacing it; throws host::HostError naming both.
void replaceFile(const std::string& from, const std::string& to);
// Whether the folder lists the name, whatever it names: under wine the file
// calls fail on a named pipe as on a missing file, and only the listing tells.
bool nameListed(const std::string& path);
// Removes a file, if it is there; also from the cancel thread, while the file
// is still open for writing.
void removeFile(const std::string& path);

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
// Writes to standard error with no lock that a stopped thread may hold.
void writeErrorText(const char* text);

}  // namespace reelhost
