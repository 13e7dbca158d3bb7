/*
 * Passes an image through a buffer of one grid row, so that a streaming encoder or decoder works
 * with a module that asks for pieces. RowWindow splits the rows into windows of one grid row and
 * refuses a piece that crosses two or goes back. WindowStore fills the current window and sends it
 * on when a piece for a later one arrives; WindowFeed reads windows until it holds the one asked
 * for. Both go forward only, and begin must come first because it sets up the window.
 */
#include "image_window.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "spilled_grid_row.h"

namespace host {

namespace {

// A grid row in one buffer, its rows back to back.
class MemoryGridRow : public GridRow {
public:
    MemoryGridRow(const ImageShape& shape, int32_t height) : rowBytes_(shape.rowBytes()), planes_(shape.planes) {
        ImageShape window = shape;
        window.rows = height;
        holdRows(bytes_, window, "a grid row");
    }
    void put(const Piece& piece, int32_t first) override {
        piece.toImage(at(piece, first), rowBytes_);
        // Recorded in the units zeroUnfilled compares: rows counted from the top of the grid row,
        // and bytes across. With 4 planes, columns 10 to 20 become bytes 40 to 80.
        filled_.push_back({first, first + piece.rows(), size_t(piece.left) * size_t(planes_),
                           size_t(piece.right) * size_t(planes_)});
    }
    void get(const Piece& piece, int32_t first) override { piece.fromImage(at(piece, first), rowBytes_); }
    void send(RowSink& sink, int32_t rows) override {
        // Has to come before the rows leave, since a swap gives the buffer itself away.
        zeroUnfilled(rows);
        // After a swap bytes_ is another buffer of the same size with old contents, which the next
        // send clears where no piece was put.
        if (!sink.swapRows(bytes_, rows)) sink.putRows(bytes_.data(), rows);
    }
    void take(RowSource& source, int32_t rows) override {
        if (!source.swapRows(bytes_, rows)) source.getRows(bytes_.data(), rows);
    }

private:
    // Rows top to bottom, bytes left to right of each, that a piece filled.
    struct Filled {
        int32_t top, bottom;
        size_t left, right;
    };

    uint8_t* at(const Piece& piece, int32_t first) {
        return bytes_.data() + size_t(first) * rowBytes_ + size_t(piece.left) * size_t(planes_);
    }

    // What no piece filled goes out as zeros: the buffer holds an earlier grid
    // row's bytes, and clearing only the rest spares a pass over the image.
    // The pieces' edges cut the rows into bands that the same pieces cross.
    void zeroUnfilled(int32_t rows) {
        // With 10 rows and one piece on rows 2 to 5, the edges 0, 2, 6 and 10 make three bands,
        // and only the middle one has a span to keep.
        std::vector<int32_t> edges{0, rows};
        for (const Filled& f : filled_) edges.insert(edges.end(), {f.top, f.bottom});
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        // Sorted by top, so next moves through the pieces once while the bands go down.
        std::sort(filled_.begin(), filled_.end(), [](const Filled& a, const Filled& b) { return a.top < b.top; });
        std::vector<std::pair<size_t, size_t>> spans;
        std::vector<Filled> crossing;
        size_t next = 0;
        for (size_t e = 0; e + 1 < edges.size() && edges[e] < rows; ++e) {
            const int32_t top = edges[e], bottom = std::min(edges[e + 1], rows);
            const auto passed = [&](const Filled& f) { return f.bottom <= top; };
            // Pieces that ended at or above this band leave before those that begin here join.
            crossing.erase(std::remove_if(crossing.begin(), crossing.end(), passed), crossing.end());
            for (; next < filled_.size() && filled_[next].top <= top; ++next)
                if (filled_[next].bottom > top) crossing.push_back(filled_[next]);
            spans.clear();
            for (const Filled& f : crossing) spans.emplace_back(f.left, f.right);
            // The gaps are found from left to right, which needs the spans in order of their left
            // edge.
            std::sort(spans.begin(), spans.end());
            for (int32_t r = top; r < bottom; ++r) {
                uint8_t* row = bytes_.data() + size_t(r) * rowBytes_;
                size_t from = 0;
                for (const auto& [left, right] : spans) {
                    if (left > from) std::memset(row + from, 0, left - from);
                    // Spans may overlap or nest: after 0 to 40, a span of 10 to 20 must not pull
                    // from back to 20, or kept bytes would be cleared.
                    from = std::max(from, right);
                }
                if (from < rowBytes_) std::memset(row + from, 0, rowBytes_ - from);
            }
        }
        // The next grid row starts with no piece recorded, even when the buffer stays the same.
        filled_.clear();
    }

    size_t rowBytes_;
    int32_t planes_;
    std::vector<uint8_t> bytes_;
    std::vector<Filled> filled_;
};

std::string rowsText(int32_t top, int32_t bottom) {
    return "rows " + std::to_string(top) + " to " + std::to_string(bottom - 1);
}

}  // namespace

void RowWindow::hold(const Document& doc, const ImageShape& shape, const WindowMemory& memory) {
    shape_ = shape;
    // At least 1, because windowOf divides by it and an image may have no rows.
    height_ = std::max(1, std::min(gridRowHeight(doc), shape.rows));
    current_ = 0;
    // Rounds up: 1000 rows at a height of 300 make 4 windows, and rowsIn gives the last one 100
    // rows.
    count_ = shape.rows <= 0 ? 0 : (shape.rows - 1) / height_ + 1;
    // Both factors are below 2^17 and 2^15: the product cannot wrap.
    spills_ = uint64_t(shape.rowBytes()) * uint64_t(height_) > memory.budget;
    if (spills_) rows_ = std::make_unique<SpilledGridRow>(shape, height_, gridColumnEdges(doc), memory.budget, memory.folder);
    else rows_ = std::make_unique<MemoryGridRow>(shape, height_);
}

int32_t RowWindow::rowsIn(int32_t window) const { return std::min(height_, shape_.rows - window * height_); }

int32_t RowWindow::windowOf(int32_t top, int32_t bottom, std::string* why) const {
    const int32_t window = top / height_;
    const std::string held = rowsText(current_ * height_, current_ * height_ + rowsIn(current_));
    // bottom is one past the last row, so at a height of 300 a piece from 0 to 300 ends at row 299
    // and still lies in window 0.
    if ((bottom - 1) / height_ != window) {
        *why = "the module named " + rowsText(top, bottom) + ", which span two grid rows of " +
               std::to_string(height_) + " rows; the host holds one grid row at a time";
        return -1;
    }
    // The earlier rows have already gone to the sink, or their place in the buffer has been taken
    // by later ones.
    if (window < current_) {
        *why = "the module went back to " + rowsText(top, bottom) + " after the host had moved on to " + held;
        return -1;
    }
    return window;
}

void WindowStore::begin(const Document& doc) {
    window_.hold(doc, shapeOf(doc), memory_);
    // With a single grid row there is no later one to fill while the first is being written, so a
    // thread would gain nothing.
    if (memory_.writeBehind && !window_.spills() && window_.count() > 1) behind_ = std::make_unique<WriteBehindSink>(sink_);
    encoder().begin(window_.shape());
}

void WindowStore::moveTo(int32_t window) {
    // Sends every window it passes, including those that got no piece, since the encoder needs all
    // rows in order. Going from 0 to 2 sends 0 and 1; skipped windows go out as zeros.
    for (; window_.current() < window; window_.moveTo(window_.current() + 1))
        window_.rows().send(encoder(), window_.rowsIn(window_.current()));
}

bool WindowStore::put(const Piece& piece, std::string* why) {
    const int32_t window = window_.windowOf(piece.top, piece.bottom, why);
    if (window < 0) return false;
    moveTo(window);
    window_.rows().put(piece, window_.rowInWindow(piece.top));
    return true;
}

void WindowStore::finish() {
    // The count is one past the last window, so this sends the last one and any before it that are
    // still unsent. An image without rows sends none.
    moveTo(window_.count());
    encoder().finish();
}

void WindowFeed::begin(const Document& doc) {
    // Compared before anything is read, because pieces are located by the source's shape while the
    // module follows the document's.
    const ImageShape given = source_.shape(), described = shapeOf(doc);
    if (given.cols != described.cols || given.rows != described.rows || given.planes != described.planes)
        throw HostError("the image holds " + std::to_string(given.cols) + " x " + std::to_string(given.rows) + " x " +
                        std::to_string(given.planes) + " samples where the document describes " +
                        std::to_string(described.cols) + " x " + std::to_string(described.rows) + " x " +
                        std::to_string(described.planes));
    window_.hold(doc, given, memory_);
    if (memory_.readAhead && !window_.spills() && window_.count() > 1)
        ahead_ = std::make_unique<ReadAheadSource>(source_);
    // The first window is loaded here, since get reads only when it moves to a later one.
    if (window_.count() > 0) window_.rows().take(decoder(), window_.rowsIn(0));
}

bool WindowFeed::get(const Piece& piece, std::string* why) {
    const int32_t window = window_.windowOf(piece.top, piece.bottom, why);
    if (window < 0) return false;
    // The source cannot skip rows, so windows nobody asked for are read as well. The index moves
    // before the read, the reverse of the store, because the window read is the new current one.
    while (window_.current() < window) {
        window_.moveTo(window_.current() + 1);
        window_.rows().take(decoder(), window_.rowsIn(window_.current()));
    }
    window_.rows().get(piece, window_.rowInWindow(piece.top));
    return true;
}

}  // namespace host
