// The host of the sequence target: a small stand-in editor of its own that
// calls the entry point with whatever block, slot and fields a step leaves,
// lends every byte the module may touch from guarded blocks (guarded_block.h),
// and injects the step's faults. It keeps what the checks after a call need.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "guarded_block.h"
#include "sequence_steps.h"
#include "shell/host_params.h"

// What one entry point call changed, as the checks need it.
struct CallOutcome {
    int32_t selectorSlot;
    HostSlot slotBefore, slotAfter;
    Handle recordBefore, recordAfter;
    void* pixelsBefore;
    void* pixelsAfter;
    int16_t result;
    bool resultWritten;
};

class SequenceHost {
public:
    // Every buffer above this is refused, so that no claimed strip can exhaust memory.
    static constexpr int32_t BufferCap = 1 << 20;

    explicit SequenceHost(int32_t fileHandle);
    ~SequenceHost();
    SequenceHost(const SequenceHost&) = delete;
    SequenceHost& operator=(const SequenceHost&) = delete;

    HostParams& params() { return *reinterpret_cast<HostParams*>(params_.data()); }
    const HostParams& params() const { return *reinterpret_cast<const HostParams*>(params_.data()); }
    HostSlot slot() const { return *reinterpret_cast<const HostSlot*>(slot_.data()); }

    // What a step changes.
    void setFileHandle(int32_t fileHandle);
    void giveRecord(const uint8_t* record36);  // a new handle of the host's own
    void giveNullMasterRecord();
    void moveBlock(Handle handle);
    void nullMasterPointer(Handle handle);
    void emptySlot();
    void armFaults(const StepFaults& faults);
    uint8_t* strayBuffer();
    void* lastLentBuffer();

    // One entry point call; the selector slot's low half is the selector.
    CallOutcome call(int32_t selectorSlot);

    // What the checks ask.
    bool memoryIntact() const;
    bool hostFieldsIntact() const;
    bool isLentBufferStart(const void* p) const;
    bool madeByNewHandleThisCall(Handle handle) const;
    int buffersHeldFor(HostSlot slot) const;

private:
    struct HostHandle;
    struct LentBuffer;
    static SequenceHost* current_;
    static int32_t testAbort();
    static int32_t updateProgress(int32_t done, int32_t total);
    static int32_t hostCallback(int32_t selector, HostSlot* data);
    static Handle newHandle(int32_t size);
    static int32_t allocateBuffer(int32_t size, int32_t* bufferId);
    static void* lockBuffer(int32_t bufferId, int32_t moveHigh);
    static int32_t freeBuffer(int32_t bufferId);

    Handle addHandle(size_t size, uint8_t fill);
    HostHandle* find(Handle handle);
    void setHostFields();

    GuardedBlock params_;
    GuardedBlock about_, platform_, suite_;
    GuardedBlock slot_, result_;
    std::list<HostHandle> handles_;
    std::map<int32_t, LentBuffer> buffers_;
    int32_t nextBufferId_ = 1;
    int32_t fileHandle_;
    StepFaults faults_;
    std::vector<Handle> madeThisCall_;
    int abortCalls_ = 0, allocateCalls_ = 0, newHandleCalls_ = 0;
    Fixed16 pitch_[2] = {0x00010000, 0x00020000};  // what the host answers to selector 12
    Fixed16 pitchSent_[2] = {};                      // what the module sent with selector 13
};
