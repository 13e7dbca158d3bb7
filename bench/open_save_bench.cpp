// How much the module adds to the file work of an open and a save: the module's
// selector calls alone (the host's copying of pieces left out) against the same
// reads and writes made directly. Best of several runs; the file is warm in the cache.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "raw_file.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

// Keeps the smallest time, since other activity on the machine can only lengthen a run. The start
// of 1e9 seconds is a value any real run undercuts.
double bestSeconds(int runs, const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void report(const char* what, double module, double reference, double megabytes) {
    std::printf("%-6s module %8.1f ms (%7.1f MB/s)   direct %8.1f ms (%7.1f MB/s)   ratio %.2f\n", what, module * 1e3,
                megabytes / module, reference * 1e3, megabytes / reference, module / reference);
}

}  // namespace

int main() {
    const int runs = 5;
    strip::TempFiles files;
    const strip::Trailer t = strip::trailer(300, 320, 240);
    const std::string in = files.path("bench-in.rpk"), out = files.path("bench-out.rpk"), raw = files.path("raw.rpk");
    strip::writeStrip(in, t);
    const int32_t cell = static_cast<int32_t>(strip::cellBytes(t));
    const double megabytes = 300.0 * cell / 1e6;

    host::TestHost h(testModule());
    host::Document doc;
    // One whole open by selectors in the order prepare, start, continue, finish. The continue loop
    // ends when pixelData is null or the module returns a nonzero result, and finish is called
    // either way.
    auto openThroughModule = [&] {
        h.beginOperation();
        h.openFile(in, false);
        h.call(SelReadPrepare);
        h.call(SelReadStart);
        while (h.params().pixelData && h.call(SelReadContinue) == 0) {}
        h.call(SelReadFinish);
        h.closeFile();
    };
    // Describing comes before any timing: it shows that the strip opens, and it fills doc, from
    // which the save below takes its image size and layout record.
    if (h.describe(in, doc) != 0) { std::puts("the module cannot open the bench strip"); return 1; }
    const int32_t gap = (240) * 10 * 4;
    report("open", bestSeconds(runs, openThroughModule),
           bestSeconds(runs, [&] { rawReadCells(in, 300, cell, gap); }), megabytes);

    auto saveThroughModule = [&] {
        h.beginOperation();
        h.openFile(out, true);
        // Each run fills the host parameters anew from doc, with a fresh handle holding a copy of
        // the layout record, before the first save selector is called.
        HostParams& p = h.params();
        p.colorMode = doc.colorMode; p.bitDepth = doc.bitDepth; p.planeCount = doc.planeCount;
        p.imageRows = doc.rows; p.imageCols = doc.cols;
        p.documentInfo = h.newHandle(sizeof(StripLayout));
        std::memcpy(*p.documentInfo, &*doc.documentInfo, sizeof(StripLayout));
        // Walks the selector numbers upward, so the selectors from the save check to the write
        // start must stay consecutive and in calling order.
        for (int32_t s = SelSaveCheckPrepare; s <= SelWriteStart; ++s) h.call(s);
        while (h.params().pixelData && h.call(SelWriteContinue) == 0) {}
        h.call(SelWriteFinish);
        h.closeFile();
    };
    report("save", bestSeconds(runs, saveThroughModule),
           bestSeconds(runs, [&] { rawWriteBlocks(raw, 300, cell, 320 * 64); }), megabytes);
    return 0;
}
