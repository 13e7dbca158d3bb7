// The file the module reads or writes through the support library.
#include <fcntl.h>
#include <unistd.h>

#include "host_error.h"
#include "host_impl.h"
#include "hostkit_test_hooks.h"
#include "rewrite_open.h"

namespace host {

void Host::openFile(const std::string& path, bool forWriting) {
    closeFile();
    int32_t wasWrite;
    HostkitTakeSystemFailure(&wasWrite);  // a reason of an earlier file is not this one's
    impl_->file = forWriting ? openForRewrite(path, O_RDWR) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (impl_->file < 0)
        throw HostError("the file " + path + " cannot be " + (forWriting ? "created: " : "opened: ") +
                        systemErrorText());
    params_->fileHandle = impl_->file;
}

void Host::closeFile() {
    if (impl_->file >= 0) ::close(impl_->file);
    impl_->file = -1;
}

}  // namespace host
