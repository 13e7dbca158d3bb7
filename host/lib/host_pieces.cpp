// Pieces of the image between the module's buffer and the host's store.
#include <cstring>

#include "host_impl.h"

namespace host {

std::string areaText(const AreaRect& a) {
    return "(" + std::to_string(a.top) + ", " + std::to_string(a.left) + ", " + std::to_string(a.bottom) + ", " +
           std::to_string(a.right) + ")";
}

// True when the buffer holds whole pixels with the image's planes side by side, so that a row can
// move in one copy. For 4 planes this means a pixelStride of 4, a planeStride of 1 and planes 0 to
// 3; rowStride is left out because padding between rows does no harm.
bool wholePixels(const HostParams& p, int32_t planes) {
    return p.pixelStride == planes && p.planeStride == 1 && p.firstPlane == 0 && p.lastPlane == planes - 1;
}

namespace {

bool pieceEmpty(const AreaRect& a) { return a.top == a.bottom || a.left == a.right; }

}  // namespace

bool Host::Impl::pieceFits(const HostParams& p, const ImageShape& image, std::string* why) const {
    size_t room = 0;
    // room becomes the count of bytes from pixelData to the end of the lent size, with the guard
    // left out.
    if (!bufferHolding(p.pixelData, &room)) {
        *why = "pixelData does not point into a buffer the host lent";
        return false;
    }
    const AreaRect& a = p.area;
    if (a.top < 0 || a.left < 0 || a.bottom > image.rows || a.right > image.cols || a.top > a.bottom ||
        a.left > a.right) {
        *why = "the module named the area " + areaText(a) + ", outside the image of " + std::to_string(image.cols) +
               " x " + std::to_string(image.rows) + " pixels";
        return false;
    }
    if (p.firstPlane < 0 || p.lastPlane >= image.planes || p.firstPlane > p.lastPlane || p.pixelStride <= 0 ||
        p.rowStride < 0 || p.planeStride <= 0) {
        *why = "the module described an unusable pixel layout";
        return false;
    }
    // An empty area touches no byte, and the formula below would work with a row or column count
    // of -1.
    if (pieceEmpty(a)) return true;
    // Offset of the furthest byte touched, taken in 64 bits because rows times stride can pass 32.
    // With 2 rows, 3 columns, planes 0 to 3, rowStride 12, pixelStride 4 and planeStride 1 it is
    // 12 + 8 + 3 = 23, so 24 bytes of room are just enough.
    const int64_t last = int64_t(a.bottom - a.top - 1) * p.rowStride + int64_t(a.right - a.left - 1) * p.pixelStride +
                         int64_t(p.lastPlane - p.firstPlane) * p.planeStride;
    if (last >= static_cast<int64_t>(room)) {
        *why = "the area " + areaText(a) + " does not fit in the buffer the module handed over";
        return false;
    }
    return true;
}

namespace {

// Copies the piece between the buffer and rows, the image's rows from the
// area's top; copy(to image, from buffer) for a take, the other way for a give.
template <typename Copy>
void forEachRun(const HostParams& p, const ImageShape& image, Copy copy) {
    const AreaRect& a = p.area;
    const bool interleaved = wholePixels(p, image.planes);
    for (int r = 0; r < a.bottom - a.top; ++r) {
        const size_t imageRow = size_t(r) * image.rowBytes() + size_t(a.left) * image.planes;
        const size_t bufferRow = size_t(r) * p.rowStride;
        if (interleaved) {
            copy(imageRow, bufferRow, size_t(a.right - a.left) * image.planes);
            continue;
        }
        for (int c = 0; c < a.right - a.left; ++c)
            for (int plane = p.firstPlane; plane <= p.lastPlane; ++plane)
                copy(imageRow + size_t(c) * image.planes + plane,
                     bufferRow + size_t(c) * p.pixelStride + size_t(plane - p.firstPlane) * p.planeStride, 1);
    }
}

}  // namespace

bool ImageStore::take(const HostParams& p, std::string* why) {
    // The address returned is that of row area.top, which is why forEachRun counts image rows from
    // zero.
    uint8_t* rows = rowsToFill(p.area.top, p.area.bottom, why);
    if (!rows) return false;
    const uint8_t* src = static_cast<const uint8_t*>(p.pixelData);
    forEachRun(p, shape(), [&](size_t at, size_t from, size_t n) { std::memcpy(rows + at, src + from, n); });
    return true;
}

bool ImageFeed::give(const HostParams& p, std::string* why) {
    const uint8_t* rows = rowsToGive(p.area.top, p.area.bottom, why);
    if (!rows) return false;
    uint8_t* dst = static_cast<uint8_t*>(p.pixelData);
    forEachRun(p, shape(), [&](size_t at, size_t to, size_t n) { std::memcpy(dst + to, rows + at, n); });
    return true;
}

bool Host::takePiece(PieceStore& store, std::string* why) {
    // The check comes first because asking a store for rows can already move its window on.
    if (!impl_->pieceFits(*params_, store.shape(), why)) return false;
    // An empty piece succeeds without reaching the store. With grid rows of 8, an area from row 8
    // to 8 would give window 1 for its top and window 0 for its last row, and so be refused as
    // spanning two.
    return pieceEmpty(params_->area) || store.take(*params_, why);
}

bool Host::givePiece(PieceFeed& feed, std::string* why) {
    if (!impl_->pieceFits(*params_, feed.shape(), why)) return false;
    return pieceEmpty(params_->area) || feed.give(*params_, why);
}

bool Host::takePiece(Document& doc, std::string* why) {
    WholeImage store(doc);
    return takePiece(store, why);
}

bool Host::givePiece(const Document& doc, std::string* why) {
    WholeImageFeed feed(doc);
    return givePiece(feed, why);
}

}  // namespace host
