// The image store as a window of one grid row. The module delivers an open's
// pieces and asks for a save's bands in grid-row order, so an encoder can take
// each grid row as soon as it is complete and a decoder need only be one grid
// row ahead: memory grows with the width of the grid, not with its frames.
// A grid row too large for memory (tall cells, each frame in a grid column of
// its own) goes to a temporary file instead, so memory stays within a budget.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document.h"
#include "grid_row.h"
#include "read_ahead_source.h"
#include "write_behind_sink.h"

namespace host {

// A grid row of more bytes than this is kept in a temporary file: with the PNG
// encoder's buffers and the module's read buffer, reelhost then stays well
// under 64 MiB. Grids of common frames (1000 of 640 x 360: 12 MB a grid row)
// stay in memory, where they are fastest.
constexpr size_t DefaultWindowBudget = size_t(24) << 20;

// How much of a grid row a window may keep in memory, and where the rest goes.
struct WindowMemory {
    size_t budget = DefaultWindowBudget;
    std::string folder;  // for the temporary file; empty for the system's temporary folder
    // A feed whose grid rows stay in memory decodes the next one on a thread
    // of its own while the module takes the current one: faster, for the
    // memory of a second grid row.
    bool readAhead = false;
    // A store whose grid rows stay in memory hands each finished one to a
    // thread of its own that writes it while the module reads the next: faster,
    // for the memory of a second grid row.
    bool writeBehind = false;
};

// Window k holds the image rows k x height to (k + 1) x height - 1, fewer in
// the last.
class RowWindow {
public:
    // Throws HostError when the window cannot be held.
    void hold(const Document& doc, const ImageShape& shape, const WindowMemory& memory);
    const ImageShape& shape() const { return shape_; }
    bool spills() const { return spills_; }
    int32_t current() const { return current_; }
    int32_t count() const { return count_; }
    int32_t rowsIn(int32_t window) const;
    // The window that holds rows top to bottom - 1, the current one or a later
    // one; -1 with the reason in why when they span two or lie behind it.
    int32_t windowOf(int32_t top, int32_t bottom, std::string* why) const;
    void moveTo(int32_t window) { current_ = window; }
    GridRow& rows() { return *rows_; }
    // How far into the current window an image row lies.
    int32_t rowInWindow(int32_t imageRow) const { return imageRow - current_ * height_; }

private:
    ImageShape shape_;
    int32_t height_ = 0, current_ = 0, count_ = 0;
    bool spills_ = false;
    std::unique_ptr<GridRow> rows_;
};

// An open's store: every grid row goes to the encoder once the module has moved
// past it, and the rest when the open finishes; rows it never delivered go out
// as zeros, as the whole image would hold them.
class WindowStore : public ImageStore {
public:
    explicit WindowStore(RowSink& sink, WindowMemory memory = {}) : sink_(sink), memory_(std::move(memory)) {}
    void begin(const Document& doc) override;
    ImageShape shape() const override { return window_.shape(); }
    bool put(const Piece& piece, std::string* why) override;
    void finish() override;
    // Whether the grid rows go through a temporary file.
    bool spills() const { return window_.spills(); }

private:
    void moveTo(int32_t window);  // writes out every window before it
    RowSink& encoder() { return behind_ ? *behind_ : sink_; }
    RowSink& sink_;
    WindowMemory memory_;
    RowWindow window_;
    std::unique_ptr<WriteBehindSink> behind_;
};

// A save's feed: a grid row is decoded when the module first asks for rows in
// it (or, reading ahead, while the module takes the one before); the grid rows
// before it are gone.
class WindowFeed : public ImageFeed {
public:
    explicit WindowFeed(RowSource& source, WindowMemory memory = {}) : source_(source), memory_(std::move(memory)) {}
    void begin(const Document& doc) override;
    ImageShape shape() const override { return window_.shape(); }
    bool get(const Piece& piece, std::string* why) override;
    bool spills() const { return window_.spills(); }

private:
    RowSource& decoder() { return ahead_ ? *ahead_ : source_; }
    RowSource& source_;
    WindowMemory memory_;
    RowWindow window_;
    std::unique_ptr<ReadAheadSource> ahead_;
};

}  // namespace host
