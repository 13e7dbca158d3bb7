/*
 * Reports the processor count from GetSystemInfo, which covers the current processor group only.
 */
#include <windows.h>

#include "system.h"

namespace reelhost {

int processorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return int(info.dwNumberOfProcessors);
}

}  // namespace reelhost
