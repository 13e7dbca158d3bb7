// Hosts on two threads at once, as the Python package runs them: the module's
// callbacks carry no context, and each must reach the host of its own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "strip_builder.h"
#include "test_host.h"

namespace {

TEST(HostThreads, TwoOpensWhoseCallbacksInterleaveEachFillTheirOwnDocument) {
    strip::TempFiles files;
    // As many cells each, so as many progress reports, of different sizes.
    const strip::Trailer shapes[2] = {strip::trailer(4, 6, 5, 1), strip::trailer(4, 9, 3)};
    std::mutex lock;
    std::condition_variable arrived;
    int waiting = 0, generation = 0, met = 0;
    // At every progress report both opens are inside the module, and neither
    // goes on before the other has come: their callbacks interleave throughout.
    const auto meet = [&] {
        std::unique_lock<std::mutex> held(lock);
        const int mine = generation;
        if (++waiting == 2) {
            waiting = 0;
            ++generation;
            ++met;
            arrived.notify_all();
        } else if (!arrived.wait_for(held, std::chrono::seconds(10), [&] { return generation != mine; })) {
            waiting = 0;  // the other open ended: go on alone
        }
    };
    host::Document docs[2];
    int16_t results[2] = {-1, -1};
    std::thread threads[2];
    for (int k = 0; k < 2; ++k) {
        const std::string path = files.path("strip" + std::to_string(k) + ".rpk");
        strip::writeStrip(path, shapes[k]);
        threads[k] = std::thread([&, k, path] {
            host::TestHost h(testModule());
            h.onProgress = [&](int32_t, int32_t) { meet(); };
            results[k] = h.open(path, docs[k]);
        });
    }
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(results[k], 0) << "open " << k;
        EXPECT_EQ(docs[k].pixels, strip::expectedImage(shapes[k])) << "open " << k;
    }
    EXPECT_GT(met, 1) << "the opens did not overlap";
}

}  // namespace
