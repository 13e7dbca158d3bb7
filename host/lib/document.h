// The document the editor holds, and the stores its image passes through while
// the module reads or writes it: the whole image in memory (what an editor and
// the tests use), a window of one grid row (image_window.h), or a store that
// uses each piece as it comes and keeps none (reelhost's frames and pack).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host_error.h"
#include "image_rows.h"
#include "shell/host_params.h"

namespace host {

// The image and what the module left with it.
struct Document {
    int16_t colorMode = 3, bitDepth = 8, planeCount = 4;
    int16_t rows = 0, cols = 0;
    std::vector<uint8_t> pixels;            // rows x cols x planeCount bytes, interleaved (whole image only)
    std::optional<std::array<uint8_t, 36>> documentInfo;  // the module's layout record
    std::optional<std::array<Fixed16, 2>> cellPitch;      // vertical, horizontal, as the module sent it
    Fixed16 resolutionH = 0, resolutionV = 0;
};

// The document's size as rows of bytes.
ImageShape shapeOf(const Document& doc);
// rows x cols x planes in bytes, checked; throws HostError naming what and its
// size when this process cannot address it.
size_t imageBytes(const ImageShape& shape, const std::string& what);
// Makes bytes hold shape's rows, all zero; throws HostError naming what and its
// size when there is no room.
void holdRows(std::vector<uint8_t>& bytes, const ImageShape& shape, const std::string& what);
// The rows of one grid row: the cell height the layout record gives. Throws
// HostError without a record or with a height below one row.
int32_t gridRowHeight(const Document& doc);

// A piece as the host's messages name it: "(top, left, bottom, right)".
std::string areaText(const AreaRect& area);
// Whether the piece that p describes holds whole pixels back to back, planes
// 0 to planes - 1 in byte order: the layout the module uses for its strips.
bool wholePixels(const HostParams& p, int32_t planes);

// Where an open puts the pieces the module delivers.
class PieceStore {
public:
    virtual ~PieceStore() = default;
    // Once the image is described, before its first piece; throws HostError when
    // the store cannot hold it.
    virtual void begin(const Document& doc) = 0;
    virtual ImageShape shape() const = 0;
    // Takes the piece the module's buffer holds, p.area of it, which the host
    // has found to lie in shape() and in a buffer it lent; false with the
    // reason in why when the store refuses it. It may keep it as rows, or use
    // it at once and keep nothing.
    virtual bool take(const HostParams& p, std::string* why) = 0;
    // After the last piece of an open that succeeded.
    virtual void finish() = 0;
};

// Where a save finds the pieces the module asks for.
class PieceFeed {
public:
    virtual ~PieceFeed() = default;
    // Before the first piece is asked for; throws HostError when the image does
    // not match the document.
    virtual void begin(const Document& doc) = 0;
    virtual ImageShape shape() const = 0;
    // Puts the pixels of p.area into the module's buffer, as PieceStore::take
    // takes them.
    virtual bool give(const HostParams& p, std::string* why) = 0;
};

// A store that holds rows of the image, whole or some of them: the host
// copies each piece into the rows that hold it.
class ImageStore : public PieceStore {
public:
    // Rows top to bottom - 1 of the image, contiguous and shape().rowBytes()
    // apart, to be filled; null with the reason in why when the store does not
    // hold them. 0 <= top < bottom <= rows.
    virtual uint8_t* rowsToFill(int32_t top, int32_t bottom, std::string* why) = 0;
    bool take(const HostParams& p, std::string* why) final;
};

// A feed from rows of the image, as ImageStore.
class ImageFeed : public PieceFeed {
public:
    // As ImageStore::rowsToFill, to be read.
    virtual const uint8_t* rowsToGive(int32_t top, int32_t bottom, std::string* why) = 0;
    bool give(const HostParams& p, std::string* why) final;
};

// The whole image in the document's pixels, zero where the module delivers
// nothing. Pieces go to pixels of the right size only, which begin makes.
class WholeImage : public ImageStore {
public:
    explicit WholeImage(Document& doc) : doc_(doc) {}
    void begin(const Document& doc) override;
    ImageShape shape() const override { return shapeOf(doc_); }
    uint8_t* rowsToFill(int32_t top, int32_t bottom, std::string* why) override;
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
    const uint8_t* rowsToGive(int32_t top, int32_t bottom, std::string* why) override;

private:
    const Document& doc_;
};

}  // namespace host
