/*
 * Measures images before memory is taken for them, derives the grid's geometry from the layout
 * record, and moves pieces to and from an image held whole. Sizes are computed in 64 bits and
 * checked by imageBytes, which both the allocation in holdRows and the piece copies go through. An
 * open calls begin to size the pixels and then put; a save only calls get, on pixels that are
 * already there.
 */
#include "document.h"

#include <algorithm>

#include "record_plan.h"
#include "reelpack/host_interface.h"

namespace host {

ImageShape shapeOf(const Document& doc) {
    ImageShape shape;
    shape.cols = doc.cols;
    shape.rows = doc.rows;
    shape.planes = doc.planeCount;
    return shape;
}

namespace {

// A negative side counts as 0 here, because converting it to unsigned would give a huge number.
uint64_t bytesOf(const ImageShape& shape) {
    return uint64_t(std::max(shape.cols, 0)) * uint64_t(std::max(shape.rows, 0)) * uint64_t(std::max(shape.planes, 0));
}

std::string sizeText(const ImageShape& shape) {
    // The shift rounds down: 1000 x 1000 with 4 planes is 4000000 bytes and prints as 3 MiB.
    return std::to_string(shape.cols) + " x " + std::to_string(shape.rows) + " pixels (" +
           std::to_string(bytesOf(shape) >> 20) + " MiB)";
}

}  // namespace

// Takes 64-bit sides so that they can be checked before they are narrowed to the document's 16-bit
// fields. Negative sides pass here and are refused by imageBytes.
void checkImageSides(const std::string& name, int64_t cols, int64_t rows) {
    if (cols > MaxImageSide || rows > MaxImageSide)
        throw HostError(name + " is " + std::to_string(cols) + " x " + std::to_string(rows) +
                        " pixels; the host holds at most " + std::to_string(MaxImageSide) + " x " +
                        std::to_string(MaxImageSide));
}

size_t imageBytes(const ImageShape& shape, const std::string& what) {
    // Half the address space at most: a vector's size must also fit a ptrdiff_t.
    if (shape.cols < 0 || shape.rows < 0 || shape.planes < 0 || bytesOf(shape) > uint64_t(PTRDIFF_MAX))
        throw HostError("cannot hold " + what + " of " + sizeText(shape) + ": more than this process can address");
    return size_t(bytesOf(shape));
}

void holdRows(std::vector<uint8_t>& bytes, const ImageShape& shape, const std::string& what) {
    const size_t size = imageBytes(shape, what);
    try {
        // assign also clears a buffer that is being reused, so no bytes of an earlier image
        // remain.
        bytes.assign(size, 0);
    } catch (const std::bad_alloc&) {
        throw HostError("cannot hold " + what + " of " + sizeText(shape) + " in memory");
    }
}

namespace {

// The plan of the record a document keeps, by the grid the record holds: an
// open leaves the derived one, and a save hands back what the sidecar kept.
StripPlan planOf(const Document& doc) {
    if (!doc.documentInfo) throw HostError("the document has no layout record to tell its grid rows");
    // The qualified name is needed: inside this unnamed namespace the Document overload hides the
    // other planOf.
    return host::planOf(*doc.documentInfo, false, "the layout record gives no grid rows");
}

}  // namespace

int32_t gridRowHeight(const Document& doc) { return planOf(doc).cellHeight; }

std::vector<int32_t> gridColumnEdges(const Document& doc) {
    const StripPlan plan = planOf(doc);
    std::vector<int32_t> edges{0};
    for (int32_t column = 0; column < plan.gridColumns; ++column) {
        const AreaRect cell = cellAreaOf(&plan, column);
        // Only an edge beyond the last one is added, which keeps the list rising and drops
        // repeats. In an image 40 wide, cells 0 to 10 and 15 to 25 give 0, 10, 15, 25 and then 40.
        for (int32_t x : {int32_t(cell.left), int32_t(cell.right)})
            if (x > edges.back() && x < doc.cols) edges.push_back(x);
    }
    if (doc.cols > edges.back()) edges.push_back(doc.cols);
    return edges;
}

namespace {

// The rows of a whole image, or null when pixels does not hold the image.
template <typename Bytes>
auto wholeRows(Bytes& pixels, const ImageShape& shape, int32_t top, std::string* why) -> decltype(pixels.data()) {
    const size_t needed = imageBytes(shape, "an image");
    // The size must match exactly, since the row offset below is worked out from the shape and not
    // from the vector.
    if (pixels.size() != needed) {
        *why = "the document holds " + std::to_string(pixels.size()) + " bytes of pixels where its " +
               sizeText(shape) + " need " + std::to_string(needed);
        return nullptr;
    }
    return pixels.data() + size_t(top) * shape.rowBytes();
}

}  // namespace

// The size comes from the document passed in, while put measures by doc_, so both must describe
// the same image.
void WholeImage::begin(const Document& doc) { holdRows(doc_.pixels, shapeOf(doc), "an image"); }

bool WholeImage::put(const Piece& piece, std::string* why) {
    const ImageShape shape = shapeOf(doc_);
    uint8_t* rows = wholeRows(doc_.pixels, shape, piece.top, why);
    // rows points at column 0, so the piece's left edge is added in bytes: column 10 of 4 planes
    // is 40 bytes in.
    if (rows) piece.toImage(rows + size_t(piece.left) * size_t(shape.planes), shape.rowBytes());
    return rows != nullptr;
}

bool WholeImageFeed::get(const Piece& piece, std::string* why) {
    const ImageShape shape = shapeOf(doc_);
    const uint8_t* rows = wholeRows(doc_.pixels, shape, piece.top, why);
    if (rows) piece.fromImage(rows + size_t(piece.left) * size_t(shape.planes), shape.rowBytes());
    return rows != nullptr;
}

}  // namespace host
