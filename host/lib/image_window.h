// The image store as a window of one grid row. The module delivers an open's
// pieces and asks for a save's bands in grid-row order, so an encoder can take
// each grid row as soon as it is complete and a decoder need only be one grid
// row ahead: memory grows with the width of the grid, not with its frames.
#pragma once

#include "document.h"

namespace host {

// Window k holds the image rows k x height to (k + 1) x height - 1, fewer in
// the last; the rows of one window lie back to back in one buffer.
class RowWindow {
public:
    // Throws HostError when the window cannot be held.
    void hold(const ImageShape& shape, int32_t height);
    const ImageShape& shape() const { return shape_; }
    int32_t current() const { return current_; }
    int32_t count() const { return count_; }
    int32_t rowsIn(int32_t window) const;
    // The window that holds rows top to bottom - 1, the current one or a later
    // one; -1 with the reason in why when they span two or lie behind it.
    int32_t windowOf(int32_t top, int32_t bottom, std::string* why) const;
    void moveTo(int32_t window) { current_ = window; }
    uint8_t* rows() { return bytes_.data(); }
    uint8_t* row(int32_t imageRow) { return bytes_.data() + size_t(imageRow - current_ * height_) * shape_.rowBytes(); }

private:
    ImageShape shape_;
    int32_t height_ = 0, current_ = 0, count_ = 0;
    std::vector<uint8_t> bytes_;
};

// An open's store: every grid row goes to the encoder once the module has moved
// past it, and the rest when the open finishes; rows it never delivered go out
// as zeros, as the whole image would hold them.
class WindowStore : public ImageStore {
public:
    explicit WindowStore(RowSink& sink) : sink_(sink) {}
    void begin(const Document& doc) override;
    ImageShape shape() const override { return window_.shape(); }
    uint8_t* rowsToFill(int32_t top, int32_t bottom, std::string* why) override;
    void finish() override;

private:
    void moveTo(int32_t window);  // writes out every window before it
    RowSink& sink_;
    RowWindow window_;
};

// A save's feed: a grid row is decoded when the module first asks for rows in
// it; the grid rows before it are gone.
class WindowFeed : public ImageFeed {
public:
    explicit WindowFeed(RowSource& source) : source_(source) {}
    void begin(const Document& doc) override;
    ImageShape shape() const override { return window_.shape(); }
    const uint8_t* rowsToGive(int32_t top, int32_t bottom, std::string* why) override;

private:
    RowSource& source_;
    RowWindow window_;
};

}  // namespace host
