// A save that the host leaves alone from a successful WriteStart on, into an
// empty file, must, once the module reports it done, have written exactly the
// cells and the trailer block of its record: a band retried after a failed
// write may leave no byte twice. Faults and retries are allowed in between;
// any other change, or any other selector, ends the watch.
#pragma once

#include <array>
#include <cstdint>

#include "sequence_host.h"
#include "sequence_steps.h"

class SaveWatch {
public:
    void beforeStep(const Step& step);
    void afterCall(const SequenceHost& host, const CallOutcome& call, int outputFile);

private:
    bool watching_ = false;
    std::array<uint8_t, 36> record_{};
};
