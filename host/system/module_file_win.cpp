#include <windows.h>

#include "system.h"

namespace host {

// Sharing deletion lets a run that must end at once remove its unfinished
// output while this handle is still open.
intptr_t openModuleFile(const std::string& path, bool forWriting) {
    const HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    static_assert(NoModuleFile == intptr_t(-1), "INVALID_HANDLE_VALUE");
    return reinterpret_cast<intptr_t>(file);
}

void closeModuleFile(intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

}  // namespace host
