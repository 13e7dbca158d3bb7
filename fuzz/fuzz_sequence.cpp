// libFuzzer target: the entry point driven by any sequence of selectors, with
// any changes between the calls to what the host passes (the parameter block's
// fields, documentInfo, the handles, the data slot, the file) and host faults,
// all drawn from the input (sequence_steps.h), through a host of its own that
// lends every byte from guarded blocks (sequence_host.h).
//
// After every call nothing outside lent memory was touched and the module left
// only what the host gave it (sequence_checks.h); after a finish selector its
// operation holds no buffer; a save left alone reports done only with exactly
// its file written (save_watch.h).
//
// With REELPACK_TRACE set in the environment, every call is printed as it
// returns, to tell what a kept input does.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "invariant.h"
#include "save_watch.h"
#include "scratch_file.h"
#include "sequence_checks.h"
#include "sequence_host.h"
#include "sequence_steps.h"
#include "sequence_strips.h"
#include "step_changes.h"

namespace {

constexpr int16_t SelectorReadContinue = 3, SelectorWriteContinue = 15;
constexpr int64_t MaxOutputBytes = 8 << 20;  // an input that makes the module write more ends there

int32_t selectorSlot(uint8_t code) {
    switch (code) {
    case CodeSelector17: return 17;
    case CodeMinusOne: return 0xFFFF;
    case CodeMostNegative: return 0x8000;
    case CodeMostPositive: return 0x7FFF;
    case CodeUpperHalfSet: return static_cast<int32_t>(0xABCD0000u | SelectorReadContinue);
    case CodeReadLoop: return SelectorReadContinue;
    case CodeWriteLoop: return SelectorWriteContinue;
    default: return code;
    }
}

// Each strip is written once per process; every input opens it afresh.
const std::string& stripPath(uint8_t index) {
    static std::map<size_t, std::string> paths;
    const size_t key = index % sequenceStrips().size();
    auto found = paths.find(key);
    if (found != paths.end()) return found->second;
    const std::string path = scratchPath("strip-" + std::to_string(key) + ".rpk");
    strip::writeStrip(path, sequenceStrip(index));
    return paths[key] = path;
}

struct OpenFiles : HostFiles {
    explicit OpenFiles(uint8_t stripIndex) {
        static const std::string outputPath = scratchPath("output.rpk");
        strip = ::open(stripPath(stripIndex).c_str(), O_RDONLY);
        output = ::open(outputPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        require(strip >= 0 && output >= 0, "the harness cannot open its files");
    }
    ~OpenFiles() {
        ::close(strip);
        ::close(output);
    }
};

void trace(const CallOutcome& call) {
    static const bool wanted = std::getenv("REELPACK_TRACE") != nullptr;
    if (wanted)
        std::fprintf(stderr, "selector %d -> %d, slot %08x, documentInfo %p, pixelData %p\n", int16_t(call.selectorSlot),
                     call.result, static_cast<unsigned>(call.slotAfter), static_cast<void*>(call.recordAfter),
                     call.pixelsAfter);
}

bool outputTooLarge(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && st.st_size > MaxOutputBytes;
}

// One call, or a run of continue calls; false when the input should end.
bool runStep(SequenceHost& host, const Step& step, SaveWatch& watch, int outputFile) {
    const int32_t slot = selectorSlot(step.selector);
    const bool repeat = step.selector == CodeReadLoop || step.selector == CodeWriteLoop;
    for (int calls = 0; calls < (repeat ? MaxRepeats : 1); ++calls) {
        const CallOutcome call = host.call(slot);
        trace(call);
        checkCall(host, call);
        watch.afterCall(host, call, outputFile);
        if (slot == SelectorWriteContinue && outputTooLarge(outputFile)) return false;
        if (call.result != 0 || call.pixelsAfter == nullptr) break;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepReader in(data, size);
    const uint8_t stripIndex = in.byte();
    const OpenFiles files(stripIndex);
    SequenceHost host(files.strip);
    SaveWatch watch;
    while (!in.done()) {
        const Step step = in.step();
        watch.beforeStep(step);
        applyChanges(host, step, stripIndex, files);
        if (!runStep(host, step, watch, files.output)) break;
    }
    return 0;
}
