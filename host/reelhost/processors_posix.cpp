/*
 * Counts the processors online, or answers 1 when sysconf gives no positive number.
 */
#include <unistd.h>

#include "stdio_file.h"

namespace reelhost {

int processorCount() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

}  // namespace reelhost
