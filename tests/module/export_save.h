// Saves of strips: what the module must write and name, computed from the
// format's definition alone, for the grid an open derives or any other grid a
// record may hold.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "host_steps.h"
#include "layout_bytes.h"
#include "strip_builder.h"

namespace saving {

// An area as top, left, bottom, right.
using Rect = std::array<int16_t, 4>;
inline Rect rectOf(const AreaRect& a) { return Rect{a.top, a.left, a.bottom, a.right}; }

constexpr int32_t NoLimit = std::numeric_limits<int32_t>::max();

// The grid a record holds: the derived one unless a test edits it.
struct Layout {
    int16_t gap, rows, columns;
    int64_t colPitch(const strip::Trailer& t) const { return int64_t(t.frameWidth) + gap; }
    int64_t imageCols(const strip::Trailer& t) const { return int64_t(columns - 1) * gap + int64_t(t.frameWidth) * columns; }
    int64_t imageRows(const strip::Trailer& t) const { return strip::cellHeight(t) * rows; }
};
inline Layout derivedLayout(const strip::Trailer& t) {
    const strip::Grid g = strip::expectedGrid(t);
    return Layout{10, static_cast<int16_t>(g.rows), static_cast<int16_t>(g.columns)};
}

// The record a host holds for t with that grid.
inline StripLayout recordOf(const strip::Trailer& t, const Layout& l) {
    StripLayout r = openedLayout(t, l.rows, l.columns);
    r.columnGap = l.gap;
    return r;
}

// The document a host holds: the image of t laid out by l, every byte outside
// the cells some filler the save must leave alone.
inline host::Document documentOf(const strip::Trailer& t, const Layout& l, bool withPixels = true) {
    host::Document doc;
    doc.rows = static_cast<int16_t>(l.imageRows(t));
    doc.cols = static_cast<int16_t>(l.imageCols(t));
    doc.documentInfo = recordOf(t, l);
    if (!withPixels) return doc;
    doc.pixels.assign(size_t(doc.rows) * doc.cols * 4, 0x5C);
    const int64_t height = strip::cellHeight(t);
    for (int32_t k = 0; k < t.frameCount; ++k) {
        const std::vector<uint8_t> cell = strip::cellContent(t, k);
        const int64_t top = k / l.columns * height, left = k % l.columns * l.colPitch(t);
        for (int64_t r = 0; r < height; ++r)
            std::copy_n(cell.begin() + r * t.frameWidth * 4, t.frameWidth * 4,
                        doc.pixels.begin() + ((top + r) * doc.cols + left) * 4);
    }
    return doc;
}

// The document an open of t gives the editor.
inline host::Document openedDocument(const strip::Trailer& t, bool withPixels = true) {
    return documentOf(t, derivedLayout(t), withPixels);
}

// t with offsets 20 to 25 as a save by l writes them.
inline strip::Trailer withSavedGrid(strip::Trailer t, const Layout& l) {
    t.columnGap = l.gap;
    t.gridRows = l.rows;
    t.gridColumns = l.columns;
    return t;
}
inline strip::Trailer withSavedGrid(const strip::Trailer& t) { return withSavedGrid(t, derivedLayout(t)); }

// The file a save of t's document by l writes: every cell in frame order, the
// zero run, the record.
inline std::vector<uint8_t> savedFile(const strip::Trailer& t, const Layout& l) {
    std::vector<uint8_t> file;
    for (int32_t k = 0; k < t.frameCount; ++k) {
        const std::vector<uint8_t> cell = strip::cellContent(t, k);
        file.insert(file.end(), cell.begin(), cell.end());
    }
    file.resize(file.size() + size_t(t.frameWidth) * 64 - 36, 0);
    const auto record = strip::encodeTrailer(withSavedGrid(t, l));
    file.insert(file.end(), record.begin(), record.end());
    return file;
}
inline std::vector<uint8_t> savedFile(const strip::Trailer& t) { return savedFile(t, derivedLayout(t)); }

// Every band of every frame's cell, in the order a save names them.
inline std::vector<Rect> expectedBands(const strip::Trailer& t, int32_t bandRows, const Layout& l) {
    const int64_t height = strip::cellHeight(t);
    std::vector<Rect> bands;
    for (int64_t k = 0; k < t.frameCount; ++k) {
        const int64_t top = k / l.columns * height, left = k % l.columns * l.colPitch(t);
        for (int64_t row = top; row < top + height; row += bandRows)
            bands.push_back(Rect{int16_t(row), int16_t(left), int16_t(std::min(row + bandRows, top + height)),
                                 int16_t(left + t.frameWidth)});
    }
    return bands;
}
inline std::vector<Rect> expectedBands(const strip::Trailer& t, int32_t bandRows) {
    return expectedBands(t, bandRows, derivedLayout(t));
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
        if ((call.selector == SelWriteStart || call.selector == SelWriteContinue) && call.pixelData)
            bands.push_back(rectOf(call.area));
    return bands;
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
