// The file the module reads or writes through the support library.
#include "host_error.h"
#include "host_impl.h"
#include "hostkit_test_hooks.h"
#include "system.h"

namespace host {

void Host::openFile(const std::string& path, bool forWriting) {
    closeFile();
    int32_t wasWrite;
    HostkitTakeSystemFailure(&wasWrite);  // a reason of an earlier file is not this one's
    impl_->file = openModuleFile(path, forWriting);
    if (impl_->file == NoModuleFile)
        throw HostError(fileFailure(path, forWriting, systemErrorText()));
    // The module's handle field is 32 bits: a descriptor, or a Windows handle
    // of a 32-bit process.
    params_->fileHandle = static_cast<int32_t>(impl_->file);
}

void Host::closeFile() {
    if (impl_->file != NoModuleFile) closeModuleFile(impl_->file);
    impl_->file = NoModuleFile;
}

}  // namespace host
