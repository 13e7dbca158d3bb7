/*
 * Slides a buffer of one grid row down the image, passing rows to a sink on an open and fetching
 * them from a source on a save. begin sizes the window and has to run first. Each request then
 * asks windowOf where its rows lie, steps forward one window at a time if they are ahead, and
 * returns the address of the first row; a refusal returns null with the reason in why.
 */
#include "image_window.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

std::string rowsText(int32_t top, int32_t bottom) {
    return "rows " + std::to_string(top) + " to " + std::to_string(bottom - 1);
}

}  // namespace

void RowWindow::hold(const ImageShape& shape, int32_t height) {
    shape_ = shape;
    // At least 1, so that the divisions by height_ hold for an image without rows.
    height_ = std::max(1, std::min(height, shape.rows));
    current_ = 0;
    // Rounds up: 20 rows at height 8 give 19 / 8 + 1 = 3 windows, the last with 4 rows.
    count_ = shape.rows <= 0 ? 0 : (shape.rows - 1) / height_ + 1;
    ImageShape window = shape;
    window.rows = height_;
    holdRows(bytes_, window, "a grid row");
}

int32_t RowWindow::rowsIn(int32_t window) const { return std::min(height_, shape_.rows - window * height_); }

int32_t RowWindow::windowOf(int32_t top, int32_t bottom, std::string* why) const {
    const int32_t window = top / height_;
    const std::string held = rowsText(current_ * height_, current_ * height_ + rowsIn(current_));
    // bottom is exclusive: at height 8, rows 8 to 15 give 15 / 8 = 1 and fit window 1, while a
    // bottom of 17 gives 2 and is refused.
    if ((bottom - 1) / height_ != window) {
        *why = "the module named " + rowsText(top, bottom) + ", which span two grid rows of " +
               std::to_string(height_) + " rows; the host holds one grid row at a time";
        return -1;
    }
    if (window < current_) {
        *why = "the module went back to " + rowsText(top, bottom) + " after the host had moved on to " + held;
        return -1;
    }
    return window;
}

void WindowStore::begin(const Document& doc) {
    window_.hold(shapeOf(doc), gridRowHeight(doc));
    sink_.begin(window_.shape());
}

void WindowStore::moveTo(int32_t window) {
    while (window_.current() < window) {
        sink_.putRows(window_.rows(), window_.rowsIn(window_.current()));
        // Without this, rows the module skips in the next window would repeat this one's pixels.
        std::fill_n(window_.rows(), size_t(window_.rowsIn(window_.current())) * window_.shape().rowBytes(), 0);
        window_.moveTo(window_.current() + 1);
    }
}

uint8_t* WindowStore::rowsToFill(int32_t top, int32_t bottom, std::string* why) {
    const int32_t window = window_.windowOf(top, bottom, why);
    if (window < 0) return nullptr;
    moveTo(window);
    return window_.row(top);
}

void WindowStore::finish() {
    // count is one past the last window, so this writes the last one too.
    moveTo(window_.count());
    sink_.finish();
}

void WindowFeed::begin(const Document& doc) {
    const ImageShape given = source_.shape(), described = shapeOf(doc);
    if (given.cols != described.cols || given.rows != described.rows || given.planes != described.planes)
        throw HostError("the image holds " + std::to_string(given.cols) + " x " + std::to_string(given.rows) + " x " +
                        std::to_string(given.planes) + " samples where the document describes " +
                        std::to_string(described.cols) + " x " + std::to_string(described.rows) + " x " +
                        std::to_string(described.planes));
    window_.hold(given, gridRowHeight(doc));
    if (window_.count() > 0) source_.getRows(window_.rows(), window_.rowsIn(0));
}

const uint8_t* WindowFeed::rowsToGive(int32_t top, int32_t bottom, std::string* why) {
    const int32_t window = window_.windowOf(top, bottom, why);
    if (window < 0) return nullptr;
    // getRows takes no position, so windows the module skips are read as well to keep the source
    // in step.
    while (window_.current() < window) {
        window_.moveTo(window_.current() + 1);
        source_.getRows(window_.rows(), window_.rowsIn(window_.current()));
    }
    return window_.row(top);
}

}  // namespace host
