// A block of memory the harness lends the module, between guard bytes. The
// guards hold a known byte, so that a write into them shows after the call,
// and are poisoned for the address sanitizer, so that any touch of them, a
// read included, stops the run at the instruction that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class GuardedBlock {
public:
    GuardedBlock(size_t size, uint8_t fill);
    ~GuardedBlock();
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    uint8_t* data() { return bytes_.get() + GuardBytes; }
    const uint8_t* data() const { return bytes_.get() + GuardBytes; }
    size_t size() const { return size_; }
    bool holds(const void* p) const;

    // A stretch inside the block that is the host's, not the module's: it gets
    // the guard byte and the poison too, where the sanitizer's 8-byte shadow
    // granules can express it.
    void reserve(size_t offset, size_t count);
    bool guardsIntact() const;

private:
    static constexpr size_t GuardBytes = 64;
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_;
    struct Stretch {
        size_t offset, count;
    };
    Stretch reserved_[12];
    int reservedCount_ = 0;
};
