// Step-by-step opens through the stand-in host, for the import tests. These run
// against the real DLL under wine and the linked module natively.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostkit_test_hooks.h"
#include "strip_builder.h"
#include "test_host.h"

// AreaRect is the module's global type: its comparison and printing live
// beside it for gtest to find.
inline bool operator==(const AreaRect& a, const AreaRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline std::ostream& operator<<(std::ostream& os, const AreaRect& a) {
    return os << "(" << a.top << ", " << a.left << ", " << a.bottom << ", " << a.right << ")";
}

namespace importtest {

// Support-library calls of an open: ReadStart makes two seeks; cell k (not
// blank) then costs a seek and a read.
inline int seekCallOfFrame(int k) { return 3 + 2 * k; }
inline int readCallOfFrame(int k) { return 4 + 2 * k; }

struct Snapshot {
    AreaRect area, cellArea;
    int16_t readPhase, rowsLeft, colsLeft;
    int32_t rowStride, bufferBytes, bufferId;
    void* pixelData;
};

inline AreaRect rect(int top, int left, int bottom, int right) {
    return AreaRect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

struct Reader {
    host::Host h{testModule()};
    strip::TempFiles tmp;
    std::string path;

    // Writes the strip; faults and callbacks are set on h.faults before start().
    std::string make(const strip::Recipe& recipe, const std::string& name = "strip.rpk") {
        path = tmp.path(name);
        strip::writeStrip(path, recipe);
        return path;
    }
    std::string make(const strip::Trailer& t, const std::string& name = "strip.rpk") {
        strip::Recipe recipe;
        recipe.trailer = t;
        return make(recipe, name);
    }
    std::string makeTrailerOnly(const strip::Trailer& t) {
        strip::Recipe recipe;
        recipe.trailer = t;
        recipe.trailerOnly = true;
        return make(recipe);
    }

    int16_t start() {
        h.beginOperation();
        h.openFile(path, false);
        int16_t r = h.call(host::SelReadPrepare);
        if (r != 0) return r;
        return h.call(host::SelReadStart);
    }
    int16_t next() { return h.call(host::SelReadContinue); }
    int16_t finish() { return h.call(host::SelReadFinish); }

    Snapshot snap() {
        ModuleState* s = h.state();
        const HostParams& p = h.params();
        return Snapshot{p.area, s->cellArea, s->readPhase, s->rowsLeft, s->colsLeft,
                        p.rowStride, s->bufferBytes, s->bufferId, p.pixelData};
    }
    const uint8_t* pixels() { return static_cast<const uint8_t*>(h.params().pixelData); }
    std::vector<uint8_t> bufferBytes(size_t count) { return std::vector<uint8_t>(pixels(), pixels() + count); }
    std::vector<uint8_t> record() {
        const uint8_t* r = static_cast<const uint8_t*>(*h.params().documentInfo);
        return std::vector<uint8_t>(r, r + 36);
    }
};

inline void expectSame(const Snapshot& a, const Snapshot& b, const std::string& where) {
    EXPECT_EQ(a.area, b.area) << where;
    EXPECT_EQ(a.cellArea, b.cellArea) << where;
    EXPECT_EQ(a.readPhase, b.readPhase) << where;
    EXPECT_EQ(a.rowsLeft, b.rowsLeft) << where;
    EXPECT_EQ(a.colsLeft, b.colsLeft) << where;
    EXPECT_EQ(a.rowStride, b.rowStride) << where;
    EXPECT_EQ(a.bufferBytes, b.bufferBytes) << where;
    EXPECT_EQ(a.bufferId, b.bufferId) << where;
    EXPECT_EQ(a.pixelData, b.pixelData) << where;
}

template <size_t N>
std::vector<uint8_t> vec(const std::array<uint8_t, N>& a) {
    return std::vector<uint8_t>(a.begin(), a.end());
}

}  // namespace importtest
