/*
 * Turns three input bytes into the settings of a faulty host. The low three bits of the first byte
 * pick at most one fault, while its bits 3 to 5 act independently and can combine with it.
 */
#include "fault_knobs.h"

#include "hostkit_test_hooks.h"

void applyFaultKnobs(const uint8_t* knobs, host::Faults& faults) {
    const uint8_t kind = knobs[0] & 7, n = knobs[1], v = knobs[2];
    faults.maxBufferBytes = HostBufferCap;
    faults.provideCallback = (knobs[0] & 0x08) == 0;
    faults.offerGetPitch = (knobs[0] & 0x10) == 0;
    faults.offerSetPitch = (knobs[0] & 0x20) == 0;
    switch (kind) {
    case 1:
        faults.cancelAtAbort = n;
        faults.abortAnswer = (v & 1) ? int32_t(v) << 8 : 1 + v;
        break;
    case 2:
        faults.refuseAllocation = n;
        faults.idOnRefusal = (v & 1) != 0;
        faults.allocationError = (v & 2) ? 1 : -108;
        break;
    case 3:
    case 4: {
        // For kind 3, bit 2 of v is tested first and overrides bit 0.
        const int32_t fault = kind == 3 && (v & 4) ? HostkitFaultQuietlyShort
                              : (v & 1)            ? HostkitFaultShort
                                                   : HostkitFaultFail;
        if (kind == 3) {
            faults.supportFileCall = n;
            faults.supportFileFault = fault;
        } else {
            faults.kernelFileCall = n;
            faults.kernelFileFault = fault;
        }
        faults.fileError = (v & 2) ? 1 : -36;
        break;
    }
    // Replaces the default cap but cannot raise it: the largest value is 65535 x 16 = 1048560,
    // below HostBufferCap.
    case 5: faults.maxBufferBytes = (int32_t(n) * 256 + v) * 16; break;
    case 6: faults.noIdOnSuccess = true; break;
    case 7:
        faults.refuseNewHandle = n;
        faults.memError = static_cast<int16_t>(v - 128);
        break;
    }
}
