// The document the editor holds, and the stores its image passes through while
// the module reads or writes it: the whole image in memory (what an editor and
// the tests use), or a window of one grid row (image_window.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host_error.h"
#include "image_piece.h"
#include "image_rows.h"
#include "reelpack/host_interface.h"

// Two records are the same when every byte is: the record has no padding.
inline bool operator==(const StripLayout& a, const StripLayout& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool operator!=(const StripLayout& a, const StripLayout& b) { return !(a == b); }

namespace host {

// The image and what the module left with it.
struct Document {
    int16_t colorMode = 3, bitDepth = 8, planeCount = 4;
    int16_t rows = 0, cols = 0;
    std::vector<uint8_t> pixels;            // rows x cols x planeCount bytes, interleaved (whole image only)
    std::optional<StripLayout> documentInfo;              // the module's layout record
    std::optional<std::array<Fixed16, 2>> cellPitch;      // vertical, horizontal, as the module sent it
    Fixed16 resolutionH = 0, resolutionV = 0;
};

// Fixed16 for printing.
inline double fixedToDouble(Fixed16 v) { return v / 65536.0; }

// The widest and tallest image the host holds: its image sizes are signed
// 16-bit, as the parameter block carries them.
constexpr int32_t MaxImageSide = INT16_MAX;
// Throws HostError "name is C x R pixels; the host holds at most 32767 x 32767"
// when a side is larger.
void checkImageSides(const std::string& name, int64_t cols, int64_t rows);

// The document's size as rows of bytes.
ImageShape shapeOf(const Document& doc);
// rows x cols x planes in bytes, checked; throws HostError naming what and its
// size when this process cannot address it.
size_t imageBytes(const ImageShape& shape, const std::string& what);
// Makes bytes hold shape's rows, all zero; throws HostError naming what and its
// size when there is no room.
void holdRows(std::vector<uint8_t>& bytes, const ImageShape& shape, const std::string& what);
// The rows of one grid row: the cell height of the layout record's plan.
// Throws HostError without a record or with one the plan refuses.
int32_t gridRowHeight(const Document& doc);
// The image columns where the plan's cells and gaps begin and end, from 0 to
// the image's width, each once: the column strips of a grid row. Throws as
// gridRowHeight.
std::vector<int32_t> gridColumnEdges(const Document& doc);

// A piece as the host's messages name it: "(top, left, bottom, right)".
std::string areaText(const AreaRect& area);

// Where an open puts the pieces the module delivers.
class ImageStore {
public:
    virtual ~ImageStore() = default;
    // Once the image is described, before its first piece; throws HostError when
    // the store cannot hold it.
    virtual void begin(const Document& doc) = 0;
    virtual ImageShape shape() const = 0;
    // Takes a piece that lies inside shape(), not empty; false with the reason
    // in why when the store does not hold its rows. Throws HostError when the
    // store fails (a temporary file that cannot be written).
    virtual bool put(const Piece& piece, std::string* why) = 0;
    // After the last piece of an open that succeeded.
    virtual void finish() = 0;
};

// Where a save finds the pieces the module asks for.
class ImageFeed {
public:
    virtual ~ImageFeed() = default;
    // Before the first piece is asked for; throws HostError when the image does
    // not match the document.
    virtual void begin(const Document& doc) = 0;
    virtual ImageShape shape() const = 0;
    // As ImageStore::put, into the piece's buffer.
    virtual bool get(const Piece& piece, std::string* why) = 0;
};

// The whole image in the document's pixels, zero where the module delivers
// nothing. Pieces go to pixels of the right size only, which begin makes.
class WholeImage : public ImageStore {
public:
    explicit WholeImage(Document& doc) : doc_(doc) {}
    void begin(const Document& doc) override;
    ImageShape shape() const override { return shapeOf(doc_); }
    bool put(const Piece& piece, std::string* why) override;
    void finish() override {}

private:
    Document& doc_;
};

// The whole image from the document's pixels, which must hold it.
class WholeImageFeed : public ImageFeed {
public:
    explicit WholeImageFeed(const Document& doc) : doc_(doc) {}
    ImageShape shape() const override { return shapeOf(doc_); }
    void begin(const Document&) override {}
    bool get(const Piece& piece, std::string* why) override;

private:
    const Document& doc_;
};

}  // namespace host
