/*
 * Compares cells of a grid image with strip bytes: cellHolds turns a cell number into a pixel
 * area, and areaHolds matches it row by row, because image rows can be wider than the cell.
 */
#include "grid_cells.h"

#include <algorithm>
#include <cstring>

std::vector<int64_t> sampleCells(int64_t frames, int64_t cells) {
    std::vector<int64_t> picked;
    // Short strips make these repeat: 2 frames in 3 cells give 0, 1, 2, 1, 2, which ends as 0, 1,
    // 2.
    for (int64_t k : {int64_t(0), int64_t(1), int64_t(2), frames - 1, cells - 1})
        if (k >= 0 && k < cells) picked.push_back(k);
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    return picked;
}

bool areaHolds(const host::Document& doc, int64_t top, int64_t left, int64_t rows, int64_t cols,
               const uint8_t* bytes) {
    if (doc.planeCount != 4 || top < 0 || left < 0 || top + rows > doc.rows || left + cols > doc.cols) return false;
    if (doc.pixels.size() != size_t(doc.rows) * size_t(doc.cols) * 4) return false;
    const size_t rowBytes = static_cast<size_t>(cols) * 4;
    for (int64_t r = 0; r < rows; ++r) {
        const uint8_t* image = doc.pixels.data() + (size_t(top + r) * size_t(doc.cols) + size_t(left)) * 4;
        if (std::memcmp(image, bytes + size_t(r) * rowBytes, rowBytes) != 0) return false;
    }
    return true;
}

bool cellHolds(const host::Document& doc, const strip::Trailer& t, const strip::Grid& g, int64_t k,
               const uint8_t* bytes) {
    const int64_t height = strip::cellHeight(t);
    // With 3 columns, cell 4 starts at row height and column colPitch. g.columns must not be zero.
    return areaHolds(doc, k / g.columns * height, k % g.columns * g.colPitch, height, t.frameWidth, bytes);
}
