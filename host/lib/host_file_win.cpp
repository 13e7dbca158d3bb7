// The file the module reads or writes through the support library.
#include "host_error.h"
#include "host_impl.h"
#include "hostkit_test_hooks.h"
#include "utf8.h"

namespace host {

void Host::openFile(const std::string& path, bool forWriting) {
    closeFile();
    int32_t wasWrite;
    HostkitTakeSystemFailure(&wasWrite);  // a reason of an earlier file is not this one's
    // Sharing deletion lets a run that must end at once remove its unfinished
    // output while this handle is still open.
    impl_->file = CreateFileW(wideFromUtf8(path).c_str(), forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, forWriting ? CREATE_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (impl_->file == INVALID_HANDLE_VALUE)
        throw HostError("the file " + path + " cannot be " + (forWriting ? "created: " : "opened: ") +
                        systemErrorText());
    params_->fileHandle = static_cast<int32_t>(reinterpret_cast<intptr_t>(impl_->file));
}

void Host::closeFile() {
    if (impl_->file != INVALID_HANDLE_VALUE) CloseHandle(impl_->file);
    impl_->file = INVALID_HANDLE_VALUE;
}

}  // namespace host
