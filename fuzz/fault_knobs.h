// Host faults chosen by three input bytes, the same way in every target.
//   byte 0, bits 0-2, the fault, with N = byte 1 and its variant v = byte 2:
//     0 none
//     1 the Nth testAbort answers: v even: 1 + v (cancel); v odd: v x 256 (its
//       low 8 bits are 0, which is no cancel)
//     2 the Nth allocateBuffer is refused; v bit 0: with an id all the same;
//       v bit 1: with the code 1 instead of -108
//     3 the Nth FSRead/FSWrite/SetFPos fails (v bit 0 clear) or comes up
//       short (set); v bit 1: with the code 1 instead of -36; v bit 2: an
//       FSRead/FSWrite moves half and reports success, the count telling
//     4 the same for the Nth _lread/_lwrite
//     5 every buffer above (N x 256 + v) x 16 bytes is refused
//     6 allocateBuffer grants without an id
//     7 the Nth newHandle returns 0; MemError then reports v - 128
//   byte 0, bits 3-5: hostCallback, selector 12, selector 13 withheld
// Buffers above HostBufferCap are always refused, so that no claimed strip can
// exhaust memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host.h"

constexpr size_t FaultKnobBytes = 3;
constexpr int32_t HostBufferCap = 4 << 20;

void applyFaultKnobs(const uint8_t* knobs, host::Faults& faults);
