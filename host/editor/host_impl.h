// What the host keeps behind its interface: the block it lends the module, the
// buffers and handles it lent, and the open file. Shared by the host's sources.
#pragma once

#include <cstdlib>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "host.h"
#include "system.h"

namespace host {

struct FreeLent {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// Zeroed by the system as pages are first used (calloc), not filled here: a
// buffer lent for a cell of 2 GiB costs only what the module writes into it.
struct LentBuffer {
    std::unique_ptr<uint8_t[], FreeLent> bytes;  // size asked, then the guard
    int32_t size = 0;
};

struct HandleRecord {
    void* master = nullptr;
    std::vector<uint8_t> block;
};

struct Host::Impl {
    // The module's callbacks carry no context; they come on the thread of the
    // call, so each thread has its own, and hosts on two threads stay apart.
    static thread_local Host* current;

    std::vector<uint8_t> block;
    BufferSuite suite{};
    PlatformBlock platform{};
    AboutBlock aboutBlock{};
    std::list<HandleRecord> handles;
    std::map<int32_t, LentBuffer> buffers;
    int32_t nextBufferId = 1;
    std::optional<std::array<Fixed16, 2>> receivedPitch;
    std::exception_ptr callbackFailure;  // what a callback threw, rethrown once the module returns
    intptr_t file = NoModuleFile;

    static int32_t testAbort();
    static int32_t updateProgress(int32_t done, int32_t total);
    static int32_t hostCallback(int32_t selector, HostSlot* data);
    static Handle newHandle(int32_t size);
    static int32_t allocateBuffer(int32_t size, int32_t* bufferId);
    static void* lockBuffer(int32_t bufferId, int32_t moveHigh) noexcept;
    static int32_t freeBuffer(int32_t bufferId) noexcept;
    // The callbacks' work is the host's answer* and lend* routines, which may
    // throw; the callbacks above never do.
    template <typename Result, typename Body>
    static Result guarded(Result fallback, Body body) noexcept;

    // The lent buffer that p points into, and the bytes from p to its end.
    const LentBuffer* bufferHolding(const void* p, size_t* room) const;
    // Whether the piece that p names lies in the image and its bytes in a lent
    // buffer; false with the reason in why.
    bool pieceFits(const HostParams& p, const ImageShape& image, std::string* why) const;
};

}  // namespace host
