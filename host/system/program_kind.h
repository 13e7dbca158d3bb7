// What this reelhost was built as: the Windows program, which loads the module's
// DLL and shows its windows, or the native program, which has the module linked
// in and no windows. The launcher's --windows flag runs the Windows program.
#pragma once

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
// program lacks, and the launcher's command that does it.
inline std::string onlyTheWindowsProgram(const std::string& lack, const std::string& command) {
    return "the native program " + lack + "; ./reelhost --windows " + command + " can";
}

}  // namespace reelhost
