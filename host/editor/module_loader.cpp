/*
 * Produces a Module with an entry point the host can call. On Windows it loads the library, reads
 * the property list and version block from its resources, and looks up the exported function that
 * the list names, so the list must be parsed before the lookup. Elsewhere it wraps a function
 * linked into the program, and there are no resources to read.
 */
#include <string>

#include "module_loader.h"
#include "property_list.h"
#include "reelpack/host_interface.h"

#ifdef _WIN32
#include <windows.h>

#include "system.h"

namespace host {
namespace {

std::vector<uint8_t> resourceBytes(HMODULE module, const char* type, int id) {
    // The host asks in no particular language, as the editor does.
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    // A missing resource gives an empty vector; load treats that as an error for the property list
    // but not for the version block.
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const uint8_t* data = static_cast<const uint8_t*>(LockResource(loaded));
    return data ? std::vector<uint8_t>(data, data + SizeofResource(module, found)) : std::vector<uint8_t>();
}

}  // namespace

std::unique_ptr<Module> Module::load(const std::string& path) {
    HMODULE handle = LoadLibraryW(wideFromUtf8(path).c_str());
    if (!handle) throw HostError("cannot load the module " + path + ": " + systemErrorText());
    std::unique_ptr<Module> module(new Module());
    // Stored before anything below can throw, so that the destructor unloads the library when a
    // later step fails.
    module->handle_ = handle;
    std::vector<uint8_t> list = resourceBytes(handle, "KVLS", 16000);
    if (list.empty()) throw HostError(path + " has no property list: not a module for this host");
    parsePropertyList(list, module->info_);
    parseVersionBlock(resourceBytes(handle, MAKEINTRESOURCEA(16), 1), module->info_);
    module->entry_ = reinterpret_cast<EntryPoint>(
        reinterpret_cast<void*>(GetProcAddress(handle, module->info_.entryName.c_str())));
    if (!module->entry_) throw HostError(path + " does not export its entry point " + module->info_.entryName);
    return module;
}

Module::~Module() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

}  // namespace host

#else

extern "C" void ENTRYPOINT1(int16_t selector, HostParams* params, HostSlot* dataSlot, int16_t* resultOut);

namespace host {

// Native builds link the module in; the ABI is the same cdecl with 32-bit slots.
std::unique_ptr<Module> Module::load(const std::string&) {
    std::unique_ptr<Module> module(new Module());
    module->info_.entryName = "ENTRYPOINT1";
    // The declared selector is an int16_t while EntryPoint passes an int32_t; the cast relies on
    // both taking one 32-bit slot in the calling convention.
    module->entry_ = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(&ENTRYPOINT1));
    return module;
}

Module::~Module() = default;

}  // namespace host

#endif
