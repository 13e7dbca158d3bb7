// What this reelhost was built as: the Windows program, which loads the module's
// DLL and shows its windows, or the native program, which has the module linked
// in and no windows. The launcher's --windows flag runs the Windows program.
#pragma once

#include <cstdlib>
#include <string>

namespace reelhost {

#ifdef _WIN32
inline constexpr bool NativeProgram = false;
inline constexpr const char* ProgramKind = "the Windows program, which loads reelpack.dll";
#else
inline constexpr bool NativeProgram = true;
inline constexpr const char* ProgramKind = "the native program, with the module linked in";
#endif

// The reason for what only the Windows program can do: what the native
// program lacks, and the command that does it where this one runs: the
// checkout's launcher, which names itself as it was called in
// REELHOST_LAUNCHER, or else the program of the release for Windows.
inline std::string onlyTheWindowsProgram(const std::string& lack, const std::string& command) {
    const char* launcher = std::getenv("REELHOST_LAUNCHER");
    if (launcher && *launcher) return "the native program " + lack + "; " + launcher + " --windows " + command + " can";
    return "the native program " + lack + "; the Windows program of the release for Windows can: reelhost.exe " +
           command + " (under wine: wine reelhost.exe " + command + ")";
}

}  // namespace reelhost
