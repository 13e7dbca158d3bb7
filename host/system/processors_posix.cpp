/*
 * Counts the processors online now, falling back to 1 when sysconf fails or reports none.
 */
#include <unistd.h>

#include "system.h"

namespace reelhost {

int processorCount() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

}  // namespace reelhost
