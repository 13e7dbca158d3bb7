// reelhost module: what the module's resources declare, as the editor reads it.
#include <iomanip>
#include <sstream>

#include "commands.h"
#include "host_error.h"
#include "program_kind.h"

namespace reelhost {

namespace {

// Drops the padding spaces at the end only. For a code that is all spaces, find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the result is empty.
std::string trimmed(const std::string& code) { return code.substr(0, code.find_last_not_of(' ') + 1); }

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + trimmed(item);
    return text.empty() ? "none" : text;
}

// One flag a mode, mode 0 in the top bit of the first byte.
std::string modes(const uint8_t (&flags)[4]) {
    std::string text;
    // Mode 3 is tested as flags[0] >> 4 & 1, so a first byte of 0x10 yields "3 (RGB)".
    for (int mode = 0; mode < 32; ++mode)
        if (flags[mode / 8] >> (7 - mode % 8) & 1)
            text += (text.empty() ? "" : ", ") + std::to_string(mode) + (mode == 3 ? " (RGB)" : "");
    return text.empty() ? "none" : text;
}

// The index is the mode and a zero entry is left out: 4 at index 3 alone gives "mode 3: 4".
std::string planeLimits(const std::array<int16_t, 16>& maxPlanes) {
    std::string text;
    for (size_t mode = 0; mode < maxPlanes.size(); ++mode)
        if (maxPlanes[mode] != 0)
            text += (text.empty() ? "" : ", ") + ("mode " + std::to_string(mode) + ": " + std::to_string(maxPlanes[mode]));
    return text.empty() ? "none" : text;
}

}  // namespace

void printModule(const host::Module& module, const std::string& path, std::ostream& out) {
    // Thrown before the first line is printed, so out stays empty in a native build.
    if constexpr (NativeProgram)
        throw host::HostError(onlyTheWindowsProgram("does not load the DLL they live in", "module"));
    const host::ModuleInfo& info = module.info();
    // Formatted in a stream of its own, since hex and the zero fill would otherwise stay set on
    // out. The width lasts for one item, so it must follow the "0x".
    std::ostringstream flags;
    flags << "0x" << std::hex << std::setw(8) << std::setfill('0') << info.formatFlags;
    auto line = [&](const char* label, const std::string& value) {
        out << std::left << std::setw(14) << label << value << "\n";
    };
    line("module", path);
    line("name", info.name);
    line("kind", info.kind + (info.kind == "ZQHF" ? " (file-format module)" : ""));
    line("entry point", info.entryName);
    line("reads", joined(info.readExtensions));
    line("writes", joined(info.writeExtensions));
    line("modes", modes(info.modeFlags));
    line("type/creator", info.fileType + " / " + info.creator);
    line("format flags", flags.str());
    line("max size", std::to_string(info.maxCols) + " x " + std::to_string(info.maxRows));
    line("max planes", planeLimits(info.maxPlanes));
    // The high 16 bits come before the dot and the low 16 after it: 0x00020001 prints as 2.1.
    line("version", std::to_string(info.version >> 16) + "." + std::to_string(info.version & 0xFFFF) +
                        " (property list), file " + info.fileVersion + ", product " + info.productVersion);
}

}  // namespace reelhost
