#include "host_error.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace host {

namespace {

std::string withoutEnding(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

}  // namespace

std::string runtimeErrorText(int error) {
    // Some failures set no errno (the Windows C runtime's limit of open files
    // among them), and strerror(0) would call that "Success".
    return error == 0 ? "the system gave no reason" : withoutEnding(std::strerror(error));
}

#ifdef _WIN32
std::string systemErrorText() {
    const DWORD error = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length != 0 ? withoutEnding(std::string(text, length)) : "";
    if (text) LocalFree(text);
    if (message.empty()) message = "system error " + std::to_string(error);
    return message;
}
#else
std::string systemErrorText() { return runtimeErrorText(errno); }
#endif

}  // namespace host
