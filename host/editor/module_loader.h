// The loader: a file-format module in memory, its entry point and what its
// resources declare about it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host_error.h"
#include "reelpack/host_interface.h"

namespace host {

// What the module's property list ("KVLS" 16000) and version block declare.
struct ModuleInfo {
    std::string kind;                 // "ZQHF" for a file-format module
    uint32_t version = 0;             // "vers"
    std::string name;                 // "name"
    std::string entryName;            // "wx86"
    uint8_t modeFlags[4] = {};        // "mode": mode 0 in the top bit of the first byte
    std::string fileType, creator;    // "fmTC"
    std::vector<std::string> readExtensions, writeExtensions;  // "RdEx", "WrEx"
    uint32_t formatFlags = 0;         // "fmtf"
    int16_t maxRows = 0, maxCols = 0; // "mxsz"
    std::array<int16_t, 16> maxPlanes{};  // "mxch"
    std::string fileVersion;          // version block, "a.b.c.d"
    std::string productVersion;
};

typedef void (*EntryPoint)(int32_t selector, void* params, HostSlot* dataSlot, int16_t* resultOut);

class Module {
public:
    // Loads the module from path and finds its entry point by the name that its
    // "wx86" property gives; throws HostError with the system's reason. Native
    // builds have the module linked in: path is ignored and info() is empty but
    // for entryName.
    static std::unique_ptr<Module> load(const std::string& path);
    ~Module();
    const ModuleInfo& info() const { return info_; }
    EntryPoint entry() const { return entry_; }
    void* nativeHandle() const { return handle_; }

private:
    Module() = default;
    ModuleInfo info_;
    EntryPoint entry_ = nullptr;
    void* handle_ = nullptr;
};

}  // namespace host
