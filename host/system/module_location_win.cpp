/*
 * Picks the module's path: the given one unchanged, or else reelpack.dll in the folder of the
 * running executable.
 */
#include "system.h"

#include <windows.h>

#include <filesystem>
#include <vector>

#include "host_error.h"

namespace reelhost {

std::string moduleToLoad(const std::string& given) {
    if (!given.empty()) return given;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0) throw host::HostError("cannot find reelhost's own path");
        // A path that was cut reports the full buffer size as its length, so only a smaller length
        // proves it whole; 260 characters grow to 520, then 1040.
        if (length < buffer.size()) break;
        buffer.resize(buffer.size() * 2);  // the path was cut to fit
    }
    return (std::filesystem::path(buffer.data()).parent_path() / "reelpack.dll").u8string();
}

}  // namespace reelhost
