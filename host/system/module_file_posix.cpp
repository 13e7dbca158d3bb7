/*
 * Hands out a plain descriptor widened to intptr_t, so the -1 of a failed open already equals
 * NoModuleFile.
 */
#include <fcntl.h>
#include <unistd.h>

#include "system.h"

namespace host {

intptr_t openModuleFile(const std::string& path, bool forWriting) {
    return forWriting ? openForRewrite(path, O_RDWR) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void closeModuleFile(intptr_t file) { ::close(int(file)); }

}  // namespace host
