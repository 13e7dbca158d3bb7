#include "host_checks.h"

#include "invariant.h"

void checkHostAfter(const host::TestHost& h, int16_t result) {
    if (!h.hostError.empty())
        fail("the host had to stop the module (result " + std::to_string(result) + "): " + h.hostError);
    require(h.guardsIntact(), "the module wrote past a lent buffer or past the host block");
    if (h.buffersHeld() != 0) fail(std::to_string(h.buffersHeld()) + " lent buffers never came back");
}
