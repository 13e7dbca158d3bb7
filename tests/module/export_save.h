// Saves of strips: what the module must write and name, computed from the
// format's definition alone, and a host stepped through a save by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "strip_builder.h"
#include "test_host.h"

namespace saving {

// An area as top, left, bottom, right.
using Rect = std::array<int16_t, 4>;
inline Rect rectOf(const AreaRect& a) { return Rect{a.top, a.left, a.bottom, a.right}; }

constexpr int32_t NoLimit = std::numeric_limits<int32_t>::max();

// The record an open leaves for t: the trailer's values with the grid it derives.
inline std::array<uint8_t, 36> openedRecord(const strip::Trailer& t) {
    const strip::Grid g = strip::expectedGrid(t);
    return strip::layoutRecord(t, static_cast<int16_t>(g.rows), static_cast<int16_t>(g.columns));
}

// The document an open of t gives the editor.
inline host::Document openedDocument(const strip::Trailer& t, bool withPixels = true) {
    const strip::Grid g = strip::expectedGrid(t);
    host::Document doc;
    doc.rows = static_cast<int16_t>(g.imageRows);
    doc.cols = static_cast<int16_t>(g.imageCols);
    if (withPixels) doc.pixels = strip::expectedImage(t);
    doc.documentInfo = openedRecord(t);
    return doc;
}

// t with offsets 20 to 25 as a save writes them: 10, then the derived grid.
inline strip::Trailer withSavedGrid(strip::Trailer t) {
    const strip::Grid g = strip::expectedGrid(t);
    t.columnGap = 10;
    t.gridRows = static_cast<int16_t>(g.rows);
    t.gridColumns = static_cast<int16_t>(g.columns);
    return t;
}

// The file a save of t's document writes: every cell in frame order, the zero
// run, the record.
inline std::vector<uint8_t> savedFile(const strip::Trailer& t) {
    std::vector<uint8_t> file;
    for (int32_t k = 0; k < t.frameCount; ++k) {
        const std::vector<uint8_t> cell = strip::cellContent(t, k);
        file.insert(file.end(), cell.begin(), cell.end());
    }
    file.resize(file.size() + size_t(t.frameWidth) * 64 - 36, 0);
    const auto record = strip::encodeTrailer(withSavedGrid(t));
    file.insert(file.end(), record.begin(), record.end());
    return file;
}

// Every band of every frame's cell, in the order a save names them.
inline std::vector<Rect> expectedBands(const strip::Trailer& t, int32_t bandRows) {
    const strip::Grid g = strip::expectedGrid(t);
    const int64_t height = strip::cellHeight(t);
    std::vector<Rect> bands;
    for (int64_t k = 0; k < t.frameCount; ++k) {
        const int64_t top = k / g.columns * height, left = k % g.columns * g.colPitch;
        for (int64_t row = top; row < top + height; row += bandRows)
            bands.push_back(Rect{int16_t(row), int16_t(left), int16_t(std::min(row + bandRows, top + height)),
                                 int16_t(left + t.frameWidth)});
    }
    return bands;
}

// The progress after each band: the frames whose cells are complete, of all.
inline std::vector<std::pair<int32_t, int32_t>> expectedProgress(const strip::Trailer& t, int32_t bandRows) {
    const int32_t bandsPerCell = (strip::cellHeight(t) + bandRows - 1) / bandRows;
    std::vector<std::pair<int32_t, int32_t>> progress;
    for (int32_t k = 0; k < t.frameCount; ++k)
        for (int32_t b = 0; b < bandsPerCell; ++b) progress.emplace_back(b + 1 == bandsPerCell ? k + 1 : k, t.frameCount);
    return progress;
}

// The bands the module named for the host to fill: WriteStart's area, then the
// area each WriteContinue left with pixelData.
inline std::vector<Rect> namedBands(const host::Log& log) {
    std::vector<Rect> bands;
    for (const host::CallRecord& call : log.calls)
        if ((call.selector == host::SelWriteStart || call.selector == host::SelWriteContinue) && call.pixelData)
            bands.push_back(rectOf(call.area));
    return bands;
}

// The host block as the editor fills it for a save of doc into a new file.
inline void prepareSave(host::Host& h, const host::Document& doc, const std::string& path) {
    h.beginOperation();
    h.openFile(path, true);
    HostParams& p = h.params();
    p.colorMode = doc.colorMode;
    p.bitDepth = doc.bitDepth;
    p.planeCount = doc.planeCount;
    p.imageRows = doc.rows;
    p.imageCols = doc.cols;
    if (doc.documentInfo) {
        p.documentInfo = h.newHandle(36);
        std::memcpy(*p.documentInfo, doc.documentInfo->data(), 36);
    }
}

// Calls the selectors first to last in order; the first nonzero result, or 0.
inline int16_t callThrough(host::Host& h, int32_t first, int32_t last) {
    for (int32_t selector = first; selector <= last; ++selector)
        if (int16_t result = h.call(selector)) return result;
    return 0;
}

// Equal sequences, or where the first difference lies (a whole file or band
// list would not print usefully).
template <typename T>
::testing::AssertionResult sameSequence(const std::vector<T>& got, const std::vector<T>& want) {
    const size_t n = std::min(got.size(), want.size());
    for (size_t i = 0; i < n; ++i)
        if (!(got[i] == want[i]))
            return ::testing::AssertionFailure() << "first difference at " << i << ": "
                                                 << ::testing::PrintToString(got[i]) << " instead of "
                                                 << ::testing::PrintToString(want[i]);
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " items instead of " << want.size();
    return ::testing::AssertionSuccess();
}

}  // namespace saving
