// The entry point and the dispatcher: state creation, refused selectors, and
// what survives between calls.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/result_codes.h"
#include "host_steps.h"
#include "strip_cases.h"
#include "test_host.h"
#include "window_watcher.h"

namespace {

std::vector<uint8_t> blockBytes(host::Host& h) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&h.params());
    return std::vector<uint8_t>(p, p + sizeof(HostParams));
}

bool stateIsZeroBeyondParams(const ModuleState* s) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
    for (size_t i = offsetof(ModuleState, bufferId); i < sizeof(ModuleState); ++i)
        if (p[i] != 0) return false;
    return true;
}

TEST(EntryPoint, AboutWithoutStateCreatesNothingAndLeavesTheResultCell) {
    host::WindowWatcher watcher;
    host::Host h(testModule());
    EXPECT_EQ(h.about(7), 7);
    EXPECT_EQ(h.dataSlot(), 0);
    EXPECT_TRUE(h.log.newHandles.empty());
}

TEST(EntryPoint, AboutWithStateAnswersZero) {
    host::WindowWatcher watcher;
    host::Host h(testModule());
    ASSERT_EQ(h.call(host::SelSaveCheckContinue), 0);
    EXPECT_EQ(h.about(), 0);
}

TEST(EntryPoint, RefusedSelectorsStillCreateAZeroedState) {
    for (int32_t selector : {17, -1, -32768, 0x7FFF}) {
        SCOPED_TRACE(selector);
        host::Host h(testModule());
        EXPECT_EQ(h.call(selector), ErrBadParameters);
        ASSERT_NE(h.state(), nullptr);
        EXPECT_EQ(h.log.newHandles, std::vector<int32_t>{steps::StateBytes});
        EXPECT_EQ(h.state()->params, &h.params());
        EXPECT_TRUE(stateIsZeroBeyondParams(h.state()));
    }
}

TEST(EntryPoint, OnlyTheLowHalfOfTheSelectorSlotCounts) {
    host::Host h(testModule());
    // 0x12340007 is selector 7, which needs no work; 0x00010011 is 17.
    EXPECT_EQ(h.call(0x12340007), 0);
    EXPECT_EQ(h.call(0x00010011), ErrBadParameters);
}

TEST(EntryPoint, FinishOnAFreshStateFreesNothing) {
    host::Host h(testModule());
    EXPECT_EQ(h.call(host::SelWriteFinish), 0);
    EXPECT_EQ(h.log.frees, 0);
    EXPECT_TRUE(stateIsZeroBeyondParams(h.state()));
}

TEST(EntryPoint, RefusedStateHandleReportsTheMemoryErrorAndRetriesNextCall) {
    struct Case { int16_t memError; int16_t expected; };
    // A host that reports no code must not see success for a call that did nothing.
    for (Case c : {Case{-108, -108}, Case{-99, -99}, Case{0, ErrNoMemory}}) {
        SCOPED_TRACE(c.memError);
        host::Host h(testModule());
        h.faults.refuseNewHandle = 1;
        h.faults.memError = c.memError;
        h.beginOperation();
        EXPECT_EQ(h.call(host::SelReadFinish), c.expected);
        EXPECT_EQ(h.dataSlot(), 0);
        EXPECT_EQ(h.call(host::SelReadFinish), 0);
        EXPECT_NE(h.dataSlot(), 0);
        EXPECT_EQ(h.log.newHandles, (std::vector<int32_t>{steps::StateBytes, steps::StateBytes}));
    }
}

TEST(EntryPoint, SelectorsWithoutWorkChangeNothingInTheHostBlock) {
    host::Host h(testModule());
    h.params().pixelData = &h;  // any non-null value must survive
    h.params().memoryRequest = 1234;
    for (int32_t selector : {host::SelSaveCheckContinue, host::SelSaveCheckFinish, host::SelSizeEstimateContinue,
                             host::SelSizeEstimateFinish}) {
        SCOPED_TRACE(selector);
        std::vector<uint8_t> before = blockBytes(h);
        EXPECT_EQ(h.call(selector), 0);
        EXPECT_EQ(blockBytes(h), before);
    }
    EXPECT_TRUE(h.guardsIntact());
}

TEST(EntryPoint, StateIsFoundThroughTheHandleAfterTheHostMovesIt) {
    host::Host h(testModule());
    ASSERT_EQ(h.call(host::SelSaveCheckContinue), 0);
    ModuleState* before = h.state();
    before->bandRows = 77;  // any field the module keeps between calls
    h.moveHandleBlock(reinterpret_cast<Handle>(h.dataSlot()));
    ASSERT_NE(h.state(), before);
    EXPECT_EQ(h.call(17), ErrBadParameters);
    EXPECT_EQ(h.state()->result, ErrBadParameters);
    EXPECT_EQ(h.state()->bandRows, 77);
}

}  // namespace

namespace {

TEST(EntryPoint, CallsWithoutTheHostsBlockOrAWayToMakeTheStateAreRefused) {
    host::Host h(testModule());
    EXPECT_EQ(h.callRaw(host::SelReadPrepare, nullptr, 7), ErrBadParameters);
    EXPECT_EQ(h.callRaw(host::SelAbout, nullptr, 7), ErrBadParameters);
    h.params().newHandle = nullptr;
    EXPECT_EQ(h.call(host::SelReadPrepare), ErrBadParameters);
    EXPECT_EQ(h.dataSlot(), 0);
}

TEST(EntryPoint, AboutBoxWithoutAPlatformBlockIsShownUnowned) {
    host::WindowWatcher watcher;
    host::Host h(testModule());
    AboutBlock block{nullptr};
    EXPECT_EQ(h.callRaw(host::SelAbout, &block, 7), 7);
    ASSERT_EQ(watcher.windows().size(), 1u);
    EXPECT_TRUE(watcher.windows()[0].about);
    EXPECT_EQ(watcher.windows()[0].owner, nullptr);
}

// Only the value 1 is shown to the user, whichever routine it came from; every
// other code reaches the host without a message box.
struct Shown {
    const char* name;
    int16_t (*run)(steps::Session&);  // returns the result of the call watched
    int16_t result;
    bool message;
};

class ResultMessage : public ::testing::TestWithParam<Shown> {};

TEST_P(ResultMessage, OnlyTheValueOneIsShown) {
    steps::Session s;
    s.make(strip::trailer(3, 4, 4));
    int16_t result = 0;
    size_t windows = 0;
    {
        host::WindowWatcher watcher;
        result = GetParam().run(s);
        windows = watcher.windows().size();
    }
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(windows, GetParam().message ? 1u : 0u);
}

const Shown shownResults[] = {
    {"CannotRead",
     [](steps::Session& s) {
         strip::Trailer t = strip::trailer(3, 4, 4);
         t.magic = 0;
         s.make(t);
         return s.startOpen();
     },
     ErrCannotRead, false},
    {"Cancelled",
     [](steps::Session& s) {
         s.h.faults.cancelAtAbort = 1;
         EXPECT_EQ(s.startOpen(), 0);
         return s.call(host::SelReadContinue);
     },
     ErrCancelled, false},
    {"BadParameters", [](steps::Session& s) { return s.call(17); }, ErrBadParameters, false},
    {"HostsOwnCode", [](steps::Session& s) {
         s.h.faults.refuseAllocation = 1;
         s.h.faults.allocationError = -2;
         return s.startOpen();
     },
     -2, false},
    {"HostsCodeOne", [](steps::Session& s) {
         s.h.faults.refuseAllocation = 1;
         s.h.faults.allocationError = 1;
         return s.startOpen();
     },
     1, true},
};

INSTANTIATE_TEST_SUITE_P(Codes, ResultMessage, ::testing::ValuesIn(shownResults), strip::CaseName());

}  // namespace
