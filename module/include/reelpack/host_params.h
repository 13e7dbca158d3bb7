// The host's parameter block and the records it points at, laid out byte for
// byte as the host passes them: little-endian, 32-bit pointers, cdecl routines.
// On a 64-bit target (the native program) pointers and handles take the
// platform's size and the compiler's layout; the pins hold on 32-bit targets.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "../../format/area_rect.h"

typedef int32_t Fixed16;  // signed 16.16
// A host cell that holds a number, a pointer or a handle: the data slot and the
// callback's data cell. Exactly the 32-bit slot on a 32-bit target.
typedef intptr_t HostSlot;
static_assert(sizeof(HostSlot) == sizeof(void*), "a slot holds a pointer");
typedef void** Handle;    // points at a master pointer that holds the block's address

// What the module asks through the host callback: whether the host answers a
// selector (the selector in, 1 or 0 out), the host's cell pitch, and the
// module's pitch handed to the host; each pitch a pair of Fixed16.
enum HostCallbackSelector : int32_t {
    CallbackQuery = 0,
    CallbackGetPitch = 12,
    CallbackSetPitch = 13,
};

extern "C" {
typedef int32_t (*TestAbortProc)(void);
typedef int32_t (*UpdateProgressProc)(int32_t done, int32_t total);
typedef int32_t (*HostCallbackProc)(int32_t selector, HostSlot* data);
typedef Handle (*NewHandleProc)(int32_t size);
typedef int32_t (*AllocateBufferProc)(int32_t size, int32_t* bufferId);
typedef void* (*LockBufferProc)(int32_t bufferId, int32_t moveHigh);
typedef int32_t (*FreeBufferProc)(int32_t bufferId);
}

struct PlatformBlock {
    void* ownerWindow;
};

// What the host passes for the About selector instead of a HostParams.
struct AboutBlock {
    PlatformBlock* platform;
};

struct BufferSuite {
    void* reserved0;
    AllocateBufferProc allocateBuffer;
    LockBufferProc lockBuffer;
    void* reserved12;
    FreeBufferProc freeBuffer;
};

struct HostParams {
    uint8_t reserved0[4];
    TestAbortProc testAbort;
    UpdateProgressProc updateProgress;
    int32_t memoryRequest;
    int32_t minBytesNeeded;
    int32_t maxBytesNeeded;
    uint8_t reserved24[8];
    int32_t fileHandle;
    uint8_t reserved36[8];
    int16_t colorMode;
    int16_t imageRows;
    int16_t imageCols;
    int16_t bitDepth;
    int16_t planeCount;
    uint8_t reserved54[2];
    Fixed16 resolutionH;
    Fixed16 resolutionV;
    uint8_t reserved64[768];
    void* pixelData;
    AreaRect area;
    int16_t firstPlane;
    int16_t lastPlane;
    int16_t pixelStride;
    uint8_t reserved850[2];
    int32_t rowStride;
    int32_t planeStride;
    uint8_t reserved860[40];
    HostCallbackProc hostCallback;
    uint8_t reserved904[4];
    Handle documentInfo;
    NewHandleProc newHandle;
    uint8_t reserved916[52];
    PlatformBlock* platformInfo;
    BufferSuite* bufferSuite;
};

// The module and its hosts are 32-bit Windows programs: a 64-bit Windows build
// would lay the block out as no host passes it.
#ifdef _WIN32
static_assert(sizeof(void*) == 4, "Windows builds are 32-bit (i686)");
#endif
#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(HostSlot) == sizeof(int32_t), "the 32-bit slot");
static_assert(offsetof(HostParams, testAbort) == 4, "layout");
static_assert(offsetof(HostParams, updateProgress) == 8, "layout");
static_assert(offsetof(HostParams, memoryRequest) == 12, "layout");
static_assert(offsetof(HostParams, minBytesNeeded) == 16, "layout");
static_assert(offsetof(HostParams, maxBytesNeeded) == 20, "layout");
static_assert(offsetof(HostParams, fileHandle) == 32, "layout");
static_assert(offsetof(HostParams, colorMode) == 44, "layout");
static_assert(offsetof(HostParams, imageRows) == 46, "layout");
static_assert(offsetof(HostParams, imageCols) == 48, "layout");
static_assert(offsetof(HostParams, bitDepth) == 50, "layout");
static_assert(offsetof(HostParams, planeCount) == 52, "layout");
static_assert(offsetof(HostParams, resolutionH) == 56, "layout");
static_assert(offsetof(HostParams, resolutionV) == 60, "layout");
static_assert(offsetof(HostParams, pixelData) == 832, "layout");
static_assert(offsetof(HostParams, area) == 836, "layout");
static_assert(offsetof(HostParams, firstPlane) == 844, "layout");
static_assert(offsetof(HostParams, lastPlane) == 846, "layout");
static_assert(offsetof(HostParams, pixelStride) == 848, "layout");
static_assert(offsetof(HostParams, rowStride) == 852, "layout");
static_assert(offsetof(HostParams, planeStride) == 856, "layout");
static_assert(offsetof(HostParams, hostCallback) == 900, "layout");
static_assert(offsetof(HostParams, documentInfo) == 908, "layout");
static_assert(offsetof(HostParams, newHandle) == 912, "layout");
static_assert(offsetof(HostParams, platformInfo) == 968, "layout");
static_assert(offsetof(HostParams, bufferSuite) == 972, "layout");
static_assert(sizeof(HostParams) == 976, "the module touches nothing at or beyond byte 976");
static_assert(offsetof(BufferSuite, allocateBuffer) == 4, "layout");
static_assert(offsetof(BufferSuite, lockBuffer) == 8, "layout");
static_assert(offsetof(BufferSuite, freeBuffer) == 16, "layout");
#endif
static_assert(sizeof(AreaRect) == 8, "layout");
