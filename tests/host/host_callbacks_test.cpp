// The host's callbacks never throw into the module: what fails in them is a
// refusal the module reports, or an exception the host throws once the module
// has returned and the operation has been finished.
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/result_codes.h"
#include "strip_builder.h"
#include "test_host.h"

namespace {

TEST(HostCallbacks, ABufferThatCannotBeHeldIsARefusalWithItsSize) {
    strip::TempFiles files;
    const std::string path = files.path("strip.rpk");
    strip::writeStrip(path, strip::trailer(3, 6, 5, 1));
    host::Host h(testModule());
    h.faults.lendingThrows = true;
    host::Document doc;
    EXPECT_EQ(h.open(path, doc), ErrNoMemory);
    EXPECT_EQ(h.refusedBufferBytes, 6 * 6 * 4);  // one cell
    EXPECT_EQ(h.buffersHeld(), 0);

    h.faults = host::Faults();
    EXPECT_EQ(h.open(path, doc), 0);
    EXPECT_EQ(h.refusedBufferBytes, 0) << "each operation starts without a refusal";
}

TEST(HostCallbacks, AProgressReportThatThrowsEndsTheOpenWithItsFinish) {
    strip::TempFiles files;
    const std::string path = files.path("strip.rpk");
    strip::writeStrip(path, strip::trailer(3, 6, 5, 1));
    host::Host h(testModule());
    h.onProgress = [](int32_t, int32_t) { throw std::runtime_error("the terminal is gone"); };
    host::Document doc;
    try {
        h.open(path, doc);
        ADD_FAILURE() << "the open went on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the terminal is gone");
    }
    EXPECT_EQ(h.log.calls.back().selector, host::SelReadFinish);
    EXPECT_EQ(h.buffersHeld(), 0);
}

}  // namespace
