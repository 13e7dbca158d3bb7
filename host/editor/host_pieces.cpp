// Pieces of the image between the module's buffer and the host's store.
#include "host_impl.h"

namespace host {

std::string areaText(const AreaRect& a) {
    return "(" + std::to_string(a.top) + ", " + std::to_string(a.left) + ", " + std::to_string(a.bottom) + ", " +
           std::to_string(a.right) + ")";
}

namespace {

bool pieceEmpty(const AreaRect& a) { return a.top == a.bottom || a.left == a.right; }

}  // namespace

// Rules on the module's pointer, area and layout before pieceOf turns them into a Piece; takePiece
// and givePiece both depend on it. On false, why holds the reason. The checks run in this order
// because the later arithmetic needs an ordered area and planes, and strides that are not
// negative.
bool Host::Impl::pieceFits(const HostParams& p, const ImageShape& image, std::string* why) const {
    size_t room = 0;
    // On success room is the number of bytes from pixelData to the end of its buffer, not the size
    // of the whole buffer. The pointer must be good even when the area is empty.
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
    // An empty area touches no byte. It has to leave here, because the sum below would count minus
    // one rows or columns.
    if (pieceEmpty(a)) return true;
    // Offset from pixelData of the last byte the piece touches. For 2 rows of 3 pixels with
    // rowStride 12, pixelStride 4, planes 0 to 3 and planeStride 1 it is 12 + 8 + 3 = 23, so a
    // room of 24 passes and one of 23 fails.
    const int64_t last = int64_t(a.bottom - a.top - 1) * p.rowStride + int64_t(a.right - a.left - 1) * p.pixelStride +
                         int64_t(p.lastPlane - p.firstPlane) * p.planeStride;
    if (last >= static_cast<int64_t>(room)) {
        *why = "the area " + areaText(a) + " does not fit in the buffer the module handed over";
        return false;
    }
    return true;
}

namespace {

// The piece that p names, once pieceFits has found it sound.
Piece pieceOf(const HostParams& p, const ImageShape& image) {
    Piece piece;
    piece.top = p.area.top;
    piece.left = p.area.left;
    piece.bottom = p.area.bottom;
    piece.right = p.area.right;
    piece.buffer = static_cast<uint8_t*>(p.pixelData);
    piece.rowStride = size_t(p.rowStride);
    piece.pixelStride = size_t(p.pixelStride);
    piece.planeStride = size_t(p.planeStride);
    piece.firstPlane = p.firstPlane;
    piece.lastPlane = p.lastPlane;
    // The plane count of the whole image; the piece itself covers firstPlane to lastPlane, both
    // included.
    piece.planes = image.planes;
    return piece;
}

}  // namespace

// An empty area counts as success and never reaches the store.
bool Host::takePiece(ImageStore& store, std::string* why) {
    const ImageShape image = store.shape();
    if (!impl_->pieceFits(*params_, image, why)) return false;
    if (pieceEmpty(params_->area)) return true;
    return store.put(pieceOf(*params_, image), why);
}

bool Host::givePiece(ImageFeed& feed, std::string* why) {
    const ImageShape image = feed.shape();
    if (!impl_->pieceFits(*params_, image, why)) return false;
    if (pieceEmpty(params_->area)) return true;
    return feed.get(pieceOf(*params_, image), why);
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
