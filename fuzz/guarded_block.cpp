/*
 * Lays out one allocation as guard, lent bytes, guard, and later tests whether the guard bytes
 * still hold their value. Reserved stretches inside the lent bytes are filled, poisoned and tested
 * the same way. The poison stays until the destructor, so only allAre, which is exempt from the
 * sanitizer, can read the guards back.
 */
#include "guarded_block.h"

#include <cstring>
#include <sanitizer/asan_interface.h>

#include "invariant.h"

namespace {
constexpr uint8_t GuardByte = 0xA5;

// Reads bytes the sanitizer was told nobody may touch.
__attribute__((no_sanitize("address"))) bool allAre(const uint8_t* at, size_t count, uint8_t value) {
    for (size_t i = 0; i < count; ++i)
        if (at[i] != value) return false;
    return true;
}
}  // namespace

GuardedBlock::GuardedBlock(size_t size, uint8_t fill) : bytes_(new uint8_t[size + 2 * GuardBytes]), size_(size) {
    uint8_t* all = bytes_.get();
    std::memset(all, GuardByte, GuardBytes);
    std::memset(data(), fill, size);
    std::memset(data() + size, GuardByte, GuardBytes);
    // Poisoning comes last, since the sanitizer checks memset too and would stop at the guard
    // fills.
    ASAN_POISON_MEMORY_REGION(all, GuardBytes);
    ASAN_POISON_MEMORY_REGION(data() + size, GuardBytes);
}

// This body runs before bytes_ frees the memory, so the allocator gets it back without poison.
GuardedBlock::~GuardedBlock() { ASAN_UNPOISON_MEMORY_REGION(bytes_.get(), size_ + 2 * GuardBytes); }

bool GuardedBlock::holds(const void* p) const {
    const uint8_t* at = static_cast<const uint8_t*>(p);
    return at >= data() && at < data() + size_;
}

void GuardedBlock::reserve(size_t offset, size_t count) {
    require(offset + count <= size_ && reservedCount_ < 12, "the harness reserves a stretch it cannot hold");
    std::memset(data() + offset, GuardByte, count);
    ASAN_POISON_MEMORY_REGION(data() + offset, count);
    reserved_[reservedCount_++] = Stretch{offset, count};
}

bool GuardedBlock::guardsIntact() const {
    if (!allAre(bytes_.get(), GuardBytes, GuardByte) || !allAre(data() + size_, GuardBytes, GuardByte)) return false;
    for (int i = 0; i < reservedCount_; ++i)
        if (!allAre(data() + reserved_[i].offset, reserved_[i].count, GuardByte)) return false;
    return true;
}
