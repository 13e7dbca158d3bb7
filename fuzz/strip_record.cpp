/*
 * Fills a strip::Trailer from 36 bytes in either of two byte orders. Both functions read the same
 * offsets with the same widths, so a field moved or resized in one has to change in the other too.
 */
#include "strip_record.h"

#include <cstring>

namespace {
// The first byte ends up highest: 01 02 gives 0x0102, which is 258. With a count above 4 the
// leading bytes would be shifted out.
uint32_t bigEndian(const uint8_t* at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | at[i];
    return value;
}

template <typename T>
T native(const uint8_t* at) {
    // Copied rather than read through a cast pointer, since at need not be aligned for T.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
}  // namespace

strip::Trailer trailerFromFile(const uint8_t* last36) {
    strip::Trailer t;
    t.magic = bigEndian(last36, 4);
    t.frameCount = static_cast<int32_t>(bigEndian(last36 + 4, 4));
    t.formatWord = bigEndian(last36 + 8, 4);
    // Two bytes come back as 0 to 65535, and the cast restores the sign: FF FE becomes -2.
    t.frameWidth = static_cast<int16_t>(bigEndian(last36 + 12, 2));
    t.frameHeight = static_cast<int16_t>(bigEndian(last36 + 14, 2));
    t.leadingRows = static_cast<int16_t>(bigEndian(last36 + 16, 2));
    t.opaqueShort = static_cast<uint16_t>(bigEndian(last36 + 18, 2));
    t.columnGap = static_cast<int16_t>(bigEndian(last36 + 20, 2));
    t.gridRows = static_cast<int16_t>(bigEndian(last36 + 22, 2));
    t.gridColumns = static_cast<int16_t>(bigEndian(last36 + 24, 2));
    std::memcpy(t.tailBytes.data(), last36 + 26, t.tailBytes.size());
    return t;
}

strip::Trailer trailerFromRecord(const std::array<uint8_t, 36>& record) {
    const uint8_t* r = record.data();
    strip::Trailer t;
    t.magic = native<uint32_t>(r);
    t.frameCount = native<int32_t>(r + 4);
    t.formatWord = native<uint32_t>(r + 8);
    t.frameWidth = native<int16_t>(r + 12);
    t.frameHeight = native<int16_t>(r + 14);
    t.leadingRows = native<int16_t>(r + 16);
    t.opaqueShort = native<uint16_t>(r + 18);
    t.columnGap = native<int16_t>(r + 20);
    t.gridRows = native<int16_t>(r + 22);
    t.gridColumns = native<int16_t>(r + 24);
    std::memcpy(t.tailBytes.data(), r + 26, t.tailBytes.size());
    return t;
}
