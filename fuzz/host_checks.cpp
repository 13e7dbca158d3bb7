/*
 * Tests guards before counting buffers, so an overwrite is reported ahead of a leak.
 */
#include "host_checks.h"

#include "invariant.h"

void checkHostAfter(const host::Host& h) {
    require(h.guardsIntact(), "the module wrote past a lent buffer or past the host block");
    if (h.buffersHeld() != 0) fail(std::to_string(h.buffersHeld()) + " lent buffers never came back");
}
