#include "host_error.h"
#include "system.h"

#include <cerrno>
#include <cstring>

namespace host {

namespace {
thread_local int lastSystemFailure = 0;
}  // namespace

int takeSystemFailure() {
    const int code = lastSystemFailure;
    lastSystemFailure = 0;
    return code;
}

std::string fileFailure(const std::string& name, bool creating, const std::string& reason) {
    return name + (creating ? ": cannot be created: " : ": cannot be opened: ") + reason;
}

std::string runtimeErrorText(int error) {
    lastSystemFailure = error;
    std::string behind = systemReasonBehind(error);
    if (!behind.empty()) return behind;
    switch (error) {
    // Some failures set no errno (the Windows C runtime's limit of open files
    // among them), and strerror(0) would call that "Success".
    case 0: return "the system gave no reason";
    case ENOSPC: return "no space left on the device";
    case EACCES: return "permission denied";
    case EPIPE: return "the reader closed the pipe";
    }
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

}  // namespace host
