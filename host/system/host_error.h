// The one exception of the host library, the image codecs and reelhost: a
// setup failure, a stop the host made itself, or a file or request that cannot
// be handled, with the reason in one sentence that names the file where a
// file is the reason. What was being done is added once, by whoever knows the
// task (reelhost's command line). Module results travel as codes.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace host {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one sentence for a file that cannot be opened, or created (creating):
// "name: cannot be opened: reason".
std::string fileFailure(const std::string& name, bool creating, const std::string& reason);

// The operating system's text for the failure of the call just made: the
// thread's last error under Windows, errno elsewhere; UTF-8, without a final
// period, in the same words as runtimeErrorText for the reasons both know.
std::string systemErrorText();
// The same for an error code kept from earlier: a GetLastError value under
// Windows, an errno value elsewhere.
std::string systemErrorText(long code);
// The C runtime's text for errno, as fopen, fread and fwrite set it; for an
// errno of 0, a sentence saying that no reason was given. A full disk, a
// refused permission and a closed pipe get plain words of their own.
std::string runtimeErrorText(int error);
// The errno behind the last reason runtimeErrorText gave on this thread, and 0
// from then on: how a host that tells system failures apart from refusals
// (the Python package's OSError) knows the sentence it caught was one.
int takeSystemFailure();
// The reason a write to stream just failed. The Windows C runtime turns a
// write that moved only part of its bytes into an error with a stale reason;
// the stream is then asked once more, and the system's answer is the reason
// (a full disk, a closed pipe). Elsewhere, runtimeErrorText(errno).
std::string writeErrorText(std::FILE* stream);

}  // namespace host
