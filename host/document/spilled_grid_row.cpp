/*
 * Keeps a grid row in a file as column strips laid end to end and converts between that layout and
 * pieces or whole image rows. put and get share move, which passes a piece's buffer straight to
 * the file or goes through staging_. send and take walk the grid row in blocks of blockRows_ rows,
 * where moveBlock joins or splits the strips between block_ and staging_. These calls share both
 * buffers, so they must not overlap, and nothing in the buffers is kept from one call to the next.
 */
#include "spilled_grid_row.h"

#include <algorithm>
#include <cstring>

#include "document.h"

namespace host {

namespace {

uint64_t checkedSum(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum) || sum > uint64_t(INT64_MAX))
        throw HostError("a grid row's temporary file would pass the largest file offset");
    return sum;
}

uint64_t checkedProduct(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product) || product > uint64_t(INT64_MAX))
        throw HostError("a grid row's temporary file would pass the largest file offset");
    return product;
}

ImageShape rowsOf(int32_t cols, int32_t rows, int32_t planes) {
    ImageShape shape;
    shape.cols = cols;
    shape.rows = rows;
    shape.planes = planes;
    return shape;
}

}  // namespace

SpilledGridRow::SpilledGridRow(const ImageShape& shape, int32_t height, const std::vector<int32_t>& edges,
                               size_t budget, const std::string& folder)
    : shape_(shape), file_(folder) {
    // Every offset a piece, a band or a block reaches lies below the end of
    // the last strip, so checking each strip's start and the end covers them.
    uint64_t offset = 0;
    int32_t widest = 0;
    for (size_t i = 1; i < edges.size(); ++i) {
        Strip s;
        s.left = edges[i - 1];
        s.right = edges[i];
        s.rowBytes = size_t(s.right - s.left) * size_t(shape.planes);
        s.offset = offset;
        // With height 100, 4 planes and edges 0, 10 and 12, strip 0 has rows of 40 bytes from
        // offset 0, strip 1 rows of 8 bytes from offset 4000, and the end checked is 4800.
        offset = checkedSum(offset, checkedProduct(uint64_t(height), s.rowBytes));
        widest = std::max(widest, s.right - s.left);
        strips_.push_back(s);
    }
    // Each block row costs an image row in block_ and a row of the widest strip in staging_: at
    // 4000 and 1000 bytes, a budget of 1000000 gives 200 rows. The clamp keeps one row even when
    // the budget is below that pair, and no more rows than the grid row has.
    const size_t rowPair = (shape.rowBytes() + size_t(widest) * size_t(shape.planes));
    blockRows_ = int32_t(std::clamp<size_t>(rowPair == 0 ? 1 : budget / rowPair, 1, size_t(std::max(height, 1))));
    holdRows(block_, rowsOf(shape.cols, blockRows_, shape.planes), "a block of a grid row");
    holdRows(staging_, rowsOf(widest, blockRows_, shape.planes), "a block of a grid row's strip");
}

void SpilledGridRow::move(const Piece& piece, int32_t first, bool toFile) {
    const size_t planes = size_t(shape_.planes);
    for (const Strip& s : strips_) {
        if (s.right <= piece.left || s.left >= piece.right) continue;
        const uint64_t top = s.offset + uint64_t(first) * s.rowBytes;
        // Only a piece exactly as wide as the strip, with its bytes back to back, has the file's
        // own layout; it moves in one call, whatever blockRows_ is.
        if (piece.left == s.left && piece.right == s.right && piece.contiguous()) {
            const size_t bytes = size_t(piece.rows()) * s.rowBytes;
            if (toFile) file_.write(top, piece.buffer, bytes);
            else file_.read(top, piece.buffer, bytes);
            continue;
        }
        // Part of a strip, or bytes spread out in the buffer: whole strip rows
        // through the staging memory, read first to keep the bytes around them.
        const int32_t col0 = std::max(piece.left, s.left), col1 = std::min(piece.right, s.right);
        // Staged rows begin at the strip's left edge, not the piece's: for a strip from column 10
        // and a piece from column 12 with 4 planes, part starts 8 bytes in.
        uint8_t* part = staging_.data() + size_t(col0 - s.left) * planes;
        for (int32_t row0 = 0; row0 < piece.rows(); row0 += blockRows_) {
            const int32_t row1 = std::min(piece.rows(), row0 + blockRows_);
            const uint64_t at = top + uint64_t(row0) * s.rowBytes;
            const size_t bytes = size_t(row1 - row0) * s.rowBytes;
            file_.read(at, staging_.data(), bytes);
            if (toFile) {
                piece.toImage(part, s.rowBytes, row0, row1, col0, col1);
                file_.write(at, staging_.data(), bytes);
            } else {
                piece.fromImage(part, s.rowBytes, row0, row1, col0, col1);
            }
        }
    }
}

void SpilledGridRow::put(const Piece& piece, int32_t first) { move(piece, first, true); }

void SpilledGridRow::get(const Piece& piece, int32_t first) { move(piece, first, false); }

// rows must not exceed blockRows_, or the strip's rows would run past staging_.
void SpilledGridRow::moveBlock(const Strip& s, int32_t first, int32_t rows, bool toFile) {
    const uint64_t at = s.offset + uint64_t(first) * s.rowBytes;
    const size_t rowBytes = shape_.rowBytes(), left = size_t(s.left) * size_t(shape_.planes);
    if (!toFile) file_.read(at, staging_.data(), size_t(rows) * s.rowBytes);
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* image = block_.data() + size_t(r) * rowBytes + left;
        uint8_t* strip = staging_.data() + size_t(r) * s.rowBytes;
        if (toFile) std::memcpy(strip, image, s.rowBytes);
        else std::memcpy(image, strip, s.rowBytes);
    }
    if (toFile) file_.write(at, staging_.data(), size_t(rows) * s.rowBytes);
}

void SpilledGridRow::send(RowSink& sink, int32_t rows) {
    // With blocks of 100 rows, 250 rows go out as 100, 100 and 50. The strips span every column,
    // so each block overwrites what the one before left in block_.
    for (int32_t first = 0; first < rows; first += blockRows_) {
        const int32_t count = std::min(blockRows_, rows - first);
        for (const Strip& s : strips_) moveBlock(s, first, count, false);
        sink.putRows(block_.data(), count);
    }
    // Reached only when the sink has taken every block; if it throws, the file is not cleared
    // here.
    file_.clear();
}

void SpilledGridRow::take(RowSource& source, int32_t rows) {
    for (int32_t first = 0; first < rows; first += blockRows_) {
        const int32_t count = std::min(blockRows_, rows - first);
        source.getRows(block_.data(), count);
        for (const Strip& s : strips_) moveBlock(s, first, count, true);
    }
}

}  // namespace host
