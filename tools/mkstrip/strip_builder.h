// Test fixtures: Reelpack strip files with distinct pixel content, and the
// bytes, grids and images that the module is expected to produce from them.
// Everything here is computed independently of the module's code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace strip {

constexpr uint32_t Magic = 0x5471706Bu;  // "Tqpk"

// The trailer record's fields, as a test wants them in the file.
struct Trailer {
    uint32_t magic = Magic;
    int32_t frameCount = 1;
    uint32_t formatWord = 0xA1B2C3D4u;
    int16_t frameWidth = 1;
    int16_t frameHeight = 1;
    int16_t leadingRows = 0;
    uint16_t opaqueShort = 0xBEEF;
    int16_t columnGap = 0x1111;    // whatever a file holds here has no effect on an open
    int16_t gridRows = 0x2222;
    int16_t gridColumns = 0x3333;
    std::array<uint8_t, 10> tailBytes{0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69};
};

Trailer trailer(int32_t frameCount, int16_t frameWidth, int16_t frameHeight, int16_t leadingRows = 0);

int32_t cellHeight(const Trailer& t);
int64_t cellBytes(const Trailer& t);

// The 36 bytes of the record, big-endian, as a file holds them.
std::array<uint8_t, 36> encodeTrailer(const Trailer& t);
// The StripLayout record an open leaves: native byte order, with the grid fields
// replaced by 10 and the given grid.
std::array<uint8_t, 36> layoutRecord(const Trailer& t, int16_t gridRows, int16_t gridColumns);

// The byte of plane p of the pixel (row, column) in the cell of frame k: a
// hash of all four, so neighbouring frames, rows, columns and planes differ,
// and never 0 or 0xBF, so that misplaced, blank and gap bytes are told apart.
uint8_t pixelByte(int32_t frame, int32_t row, int32_t column, int plane);
// The whole cell of frame k as the file stores it.
std::vector<uint8_t> cellContent(const Trailer& t, int32_t frame);

// How a file is built.
struct Recipe {
    Trailer trailer;
    int32_t framesWritten = -1;   // cells written; -1: frameCount
    int64_t zeroRunBytes = -1;    // -1: frameWidth x 64 - 36, the format's own length
    int64_t truncateTo = -1;      // cut the finished file to this many bytes; -1: not cut
    bool trailerOnly = false;     // no cells and no zero run: just the 36-byte record
    bool sparseCells = false;     // cells left as a hole (zeros) to keep large files cheap
};

// Writes the strip to path; returns its length in bytes.
int64_t writeStrip(const std::string& path, const Recipe& recipe);
int64_t writeStrip(const std::string& path, const Trailer& t);
// Writes raw bytes.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

// The grid an open derives, computed from its definition (fewest columns of at
// most 30000 / cell height frames, then fewest rows), in 64-bit arithmetic.
struct Grid {
    int64_t columns = 0, rows = 0;
    int64_t imageCols = 0, imageRows = 0;
    int64_t colPitch = 0;
};
Grid expectedGrid(const Trailer& t);

// A trailer as the module's save writes it: its grid fields hold the gap 10
// and the grid an open derives, so an untouched open and save gives it back.
Trailer savedTrailer(int32_t frameCount, int16_t frameWidth, int16_t frameHeight, int16_t leadingRows = 0);
void recordGrid(Trailer& t);

// The whole grid image, rows x cols x 4 bytes: frames in their cells, 0xBF in
// the gaps, zeros in blank cells.
std::vector<uint8_t> expectedImage(const Trailer& t);

// One piece the module is expected to deliver, in order.
struct Piece {
    enum Kind { Cell, Gap, Blank } kind;
    int32_t index;         // the cell's index; for a gap, the cell after it
    int16_t top, left, bottom, right;
    int32_t rowStride;
};
std::vector<Piece> expectedPieces(const Trailer& t);

// A fresh file name for this test in the temporary folder; removed by the
// TempFiles destructor.
struct TempFiles {
    TempFiles();
    ~TempFiles();
    std::string path(const std::string& name);
    std::vector<std::string> made;
};

}  // namespace strip
