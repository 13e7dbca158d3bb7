#include "test_host.h"

host::Module& testModule() {
    // Tests run in the folder that holds reelpack.dll and HOSTKIT.dll.
    static std::unique_ptr<host::Module> module = host::Module::load("reelpack.dll");
    return *module;
}
