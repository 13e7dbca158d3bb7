/*
 * Writes strip files and works out what a correct reader should make of them. A file is the cells,
 * a run of zeros and a 36-byte big-endian trailer at the very end. The grid computed from a
 * trailer drives the rest: it is recorded back into the trailer, cut into pieces, and painted as
 * the expected image. File and image take their pixels from the same generator, so they can be
 * compared byte for byte.
 */
#include "strip_builder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <process.h>
#define currentPid _getpid
#else
#include <unistd.h>
#define currentPid getpid
#endif

namespace strip {

namespace {

// Stores the low count bytes of value, filling from the last byte back so that the highest comes
// first.
void putBE(uint8_t* at, int count, uint32_t value) {
    for (int i = count - 1; i >= 0; --i) {
        at[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// Stores the value in the machine's own byte order; memcpy makes any offset valid, aligned or not.
template <typename T>
void putNative(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// Closes the file on leaving the scope, also when a write throws. If opening fails the constructor
// throws, so a File that exists has a usable stream.
struct File {
    explicit File(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {
        if (!f) throw std::runtime_error("cannot open " + path);
    }
    ~File() {
        if (f) std::fclose(f);
    }
    void write(const void* bytes, size_t count) {
        // A count of zero skips fwrite, since an empty vector may hand over a null pointer.
        if (count && std::fwrite(bytes, 1, count, f) != count) throw std::runtime_error("short write");
    }
    FILE* f;
};

}  // namespace

// Sets only the four measures; the other fields keep the defaults of Trailer, and the grid is left
// to recordGrid.
Trailer trailer(int32_t frameCount, int16_t frameWidth, int16_t frameHeight, int16_t leadingRows) {
    Trailer t;
    t.frameCount = frameCount;
    t.frameWidth = frameWidth;
    t.frameHeight = frameHeight;
    t.leadingRows = leadingRows;
    return t;
}

// Widened before adding, because the sum of two 16-bit values may not fit 16 bits.
int32_t cellHeight(const Trailer& t) { return int32_t(t.frameHeight) + t.leadingRows; }

// Computed in 64 bits, as the largest sizes pass 32. A 320 x 240 frame without leading rows takes
// 307200 bytes.
int64_t cellBytes(const Trailer& t) { return int64_t(cellHeight(t)) * t.frameWidth * 4; }

// Three 4-byte fields, seven 2-byte ones from offset 12 to 25, and ten tail bytes from 26 make
// exactly 36.
std::array<uint8_t, 36> encodeTrailer(const Trailer& t) {
    std::array<uint8_t, 36> r{};
    putBE(&r[0], 4, t.magic);
    putBE(&r[4], 4, static_cast<uint32_t>(t.frameCount));
    putBE(&r[8], 4, t.formatWord);
    const int16_t shorts[7] = {t.frameWidth, t.frameHeight, t.leadingRows, static_cast<int16_t>(t.opaqueShort),
                               t.columnGap,  t.gridRows,    t.gridColumns};
    for (int i = 0; i < 7; ++i) putBE(&r[12 + 2 * i], 2, static_cast<uint16_t>(shorts[i]));
    std::memcpy(&r[26], t.tailBytes.data(), 10);
    return r;
}

// Has the same offsets as encodeTrailer but native byte order. The grid comes from the arguments
// and the gap is fixed at 10, so the grid fields of t are ignored.
std::array<uint8_t, 36> layoutRecord(const Trailer& t, int16_t gridRows, int16_t gridColumns) {
    std::array<uint8_t, 36> r{};
    putNative(&r[0], t.magic);
    putNative(&r[4], t.frameCount);
    putNative(&r[8], t.formatWord);
    putNative(&r[12], t.frameWidth);
    putNative(&r[14], t.frameHeight);
    putNative(&r[16], t.leadingRows);
    putNative(&r[18], t.opaqueShort);
    putNative(&r[20], int16_t(10));
    putNative(&r[22], gridRows);
    putNative(&r[24], gridColumns);
    std::memcpy(&r[26], t.tailBytes.data(), 10);
    return r;
}

// A hash of the position, so a swapped frame, row, column or plane is likely to show up as
// different bytes. The same position gives the same byte on each run.
uint8_t pixelByte(int32_t frame, int32_t row, int32_t column, int plane) {
    uint32_t x = uint32_t(frame) * 0x9E3779B1u ^ uint32_t(row) * 0x85EBCA77u ^ uint32_t(column) * 0xC2B2AE3Du ^
                 uint32_t(plane + 1) * 0x27D4EB2Fu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 13;
    uint8_t b = static_cast<uint8_t>(x ^ (x >> 24));
    // 0x00 marks blank slots and 0xBF the gaps in expectedImage, so cells avoid both values and
    // cannot be mistaken for either.
    if (b == 0x00) b = 0x01;
    if (b == 0xBF) b = 0xC0;
    return b;
}

// Bytes run plane by plane within a pixel, then along the row, then down; expectedImage indexes
// the cell in that order.
std::vector<uint8_t> cellContent(const Trailer& t, int32_t frame) {
    std::vector<uint8_t> cell(static_cast<size_t>(cellBytes(t)));
    size_t at = 0;
    for (int32_t r = 0; r < cellHeight(t); ++r)
        for (int32_t c = 0; c < t.frameWidth; ++c)
            for (int p = 0; p < 4; ++p) cell[at++] = pixelByte(frame, r, c, p);
    return cell;
}

// Negative recipe values mean the default: the trailer's own frame count, the usual zero run, no
// truncation. Returns the final size on disk.
int64_t writeStrip(const std::string& path, const Recipe& recipe) {
    const Trailer& t = recipe.trailer;
    const auto record = encodeTrailer(t);
    {
        // The inner scope closes the file, flushing its buffer, before the resizing and the size
        // query below.
        File file(path, "wb");
        if (!recipe.trailerOnly) {
            const int32_t frames = recipe.framesWritten >= 0 ? recipe.framesWritten : t.frameCount;
            const int64_t bytes = cellBytes(t);
            if (recipe.sparseCells) {
                // Skips over the cells without writing them; the bytes written afterwards extend
                // the file, and the skipped range reads as zeros.
                if (std::fseek(file.f, static_cast<long>(bytes * frames), SEEK_SET) != 0)
                    throw std::runtime_error("cannot seek in " + path);
            } else {
                for (int32_t k = 0; k < frames; ++k) {
                    const auto cell = cellContent(t, k);
                    file.write(cell.data(), cell.size());
                }
            }
            // The default run and the 36-byte trailer together fill 64 bytes per pixel of width,
            // which is 16 rows of pixels: for a width of 320, 20444 + 36 = 20480.
            const int64_t zeros = recipe.zeroRunBytes >= 0 ? recipe.zeroRunBytes : int64_t(t.frameWidth) * 64 - 36;
            if (zeros > 0) {
                std::vector<uint8_t> run(static_cast<size_t>(zeros), 0);
                file.write(run.data(), run.size());
            }
        }
        file.write(record.data(), record.size());
    }
    // Counts from the start of the file, so the trailer at the end is the first thing to be cut.
    if (recipe.truncateTo >= 0) std::filesystem::resize_file(path, static_cast<uintmax_t>(recipe.truncateTo));
    return static_cast<int64_t>(std::filesystem::file_size(path));
}

int64_t writeStrip(const std::string& path, const Trailer& t) {
    Recipe recipe;
    recipe.trailer = t;
    return writeStrip(path, recipe);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    File file(path, "wb");
    file.write(bytes.data(), bytes.size());
}

std::vector<uint8_t> readFile(const std::string& path) {
    File file(path, "rb");
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    return bytes;
}

Grid expectedGrid(const Trailer& t) {
    Grid g;
    const int64_t height = cellHeight(t);
    // Whole cells that fit in 30000 rows. For 300 frames of 320 x 240 that is 125, giving 3
    // columns and 100 rows, an image of 980 x 24000.
    const int64_t capacity = 30000 / height;
    const int64_t frames = t.frameCount;
    // The fewest columns that keep each within the capacity, then the fewest
    // rows that hold every frame in that many columns.
    g.columns = frames <= capacity ? 1 : (frames + capacity - 1) / capacity;
    // Zero frames give one column and no rows, and so an image of zero rows.
    g.rows = frames <= capacity ? frames : (frames + g.columns - 1) / g.columns;
    g.colPitch = int64_t(t.frameWidth) + 10;
    // Gaps lie only between columns, so there is one fewer than there are columns: 2 x 10 + 3 x
    // 320 = 980.
    g.imageCols = (g.columns - 1) * 10 + int64_t(t.frameWidth) * g.columns;
    g.imageRows = height * g.rows;
    return g;
}

// Needs the frame count and sizes in place, and must run again if they change.
void recordGrid(Trailer& t) {
    const Grid grid = expectedGrid(t);
    t.columnGap = 10;
    t.gridRows = static_cast<int16_t>(grid.rows);
    t.gridColumns = static_cast<int16_t>(grid.columns);
}

Trailer savedTrailer(int32_t frameCount, int16_t frameWidth, int16_t frameHeight, int16_t leadingRows) {
    Trailer t = trailer(frameCount, frameWidth, frameHeight, leadingRows);
    recordGrid(t);
    return t;
}

// Lists slots row by row from the left, each gap just before the cell to its right and with that
// cell's index. Slots past the last frame become Blank: 301 frames of 320 x 240 need 3 x 101 = 303
// slots, so 301 and 302 are blank.
std::vector<Piece> expectedPieces(const Trailer& t) {
    const Grid g = expectedGrid(t);
    const int32_t height = cellHeight(t);
    std::vector<Piece> pieces;
    for (int64_t r = 0; r < g.rows; ++r)
        for (int64_t c = 0; c < g.columns; ++c) {
            const int32_t index = static_cast<int32_t>(r * g.columns + c);
            const int16_t top = static_cast<int16_t>(r * height);
            const int16_t bottom = static_cast<int16_t>((r + 1) * height);
            const int16_t left = static_cast<int16_t>(c * g.colPitch);
            // The last number is the piece's bytes per row, 10 pixels of 4 bytes. With a width of
            // 320, column 1 starts at 330 and its gap spans 320 to 330.
            if (c > 0) pieces.push_back(Piece{Piece::Gap, index, top, int16_t(left - 10), bottom, left, 40});
            pieces.push_back(Piece{index < t.frameCount ? Piece::Cell : Piece::Blank, index, top, left, bottom,
                                   int16_t(left + t.frameWidth), int32_t(t.frameWidth) * 4});
        }
    return pieces;
}

std::vector<uint8_t> expectedImage(const Trailer& t) {
    const Grid g = expectedGrid(t);
    // Starts out as zeros, which is already the right content for blank slots, so the loop writes
    // only gaps and cells.
    std::vector<uint8_t> image(static_cast<size_t>(g.imageRows * g.imageCols * 4), 0);
    for (const Piece& piece : expectedPieces(t)) {
        std::vector<uint8_t> cell;
        if (piece.kind == Piece::Cell) cell = cellContent(t, piece.index);
        for (int r = piece.top; r < piece.bottom; ++r)
            for (int c = piece.left; c < piece.right; ++c)
                for (int p = 0; p < 4; ++p) {
                    // The image is indexed with its full width as the stride, while the cell below
                    // uses the frame width and coordinates relative to its own corner.
                    uint8_t& at = image[(size_t(r) * g.imageCols + c) * 4 + p];
                    if (piece.kind == Piece::Gap)
                        at = 0xBF;
                    else if (piece.kind == Piece::Cell)
                        at = cell[(size_t(r - piece.top) * t.frameWidth + (c - piece.left)) * 4 + p];
                }
    }
    return image;
}

TempFiles::TempFiles() = default;

TempFiles::~TempFiles() {
    // The overload with an error code keeps remove from throwing out of a destructor, and a file
    // already gone is no problem.
    std::error_code ignored;
    for (const auto& p : made) std::filesystem::remove(p, ignored);
}

std::string TempFiles::path(const std::string& name) {
    // Shared by all TempFiles objects in the process, so asking twice for the same name gives two
    // paths; the process id in the folder name keeps parallel test programs apart.
    static int counter = 0;
    const auto dir = std::filesystem::temp_directory_path() / ("reelpack-tests-" + std::to_string(currentPid()));
    std::filesystem::create_directories(dir);
    const auto p = (dir / (std::to_string(++counter) + "-" + name)).string();
    // Remembered for removal before anything exists there: only the folder is created here, and
    // the caller makes the file.
    made.push_back(p);
    return p;
}

}  // namespace strip
