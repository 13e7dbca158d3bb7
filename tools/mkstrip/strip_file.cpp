/*
 * Writes a strip one cell at a time, so memory holds a single cell however many frames there are.
 * writeStripFile asks the source for cells in ascending frame order, then adds the trailer block.
 * Exceptions from a source or a short write pass through writeStripFile, which deletes the partial
 * file before rethrowing.
 */
#include "strip_file.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace mkstrip {

namespace {

void writeAll(std::FILE* out, const uint8_t* bytes, size_t count, const std::string& path) {
    if (std::fwrite(bytes, 1, count, out) != count) throw std::runtime_error("cannot write " + path);
}

void writeCellsAndTrailer(std::FILE* out, const std::string& path, const strip::Trailer& t,
                          const CellSource& fillCell) {
    std::vector<uint8_t> cell(size_t(strip::cellBytes(t)));
    for (int32_t frame = 0; frame < t.frameCount; ++frame) {
        fillCell(frame, cell.data());
        writeAll(out, cell.data(), cell.size(), path);
    }
    // Width 1 gives 28 zeros, which with the 36-byte record make 64. Width 0 would wrap to a huge
    // size_t, hence the caller's check.
    std::vector<uint8_t> zeros(size_t(t.frameWidth) * 64 - 36, 0);
    writeAll(out, zeros.data(), zeros.size(), path);
    const std::array<uint8_t, 36> record = strip::encodeTrailer(t);
    writeAll(out, record.data(), record.size(), path);
}

}  // namespace

void writeStripFile(const std::string& path, const strip::Trailer& t, const CellSource& fillCell) {
    // One cell is held in memory; the trailer block needs a width of at least 1.
    if (t.frameWidth < 1 || strip::cellHeight(t) < 1 || strip::cellBytes(t) > INT32_MAX)
        throw std::invalid_argument("a cell of " + std::to_string(t.frameWidth) + " x " +
                                    std::to_string(strip::cellHeight(t)) + " pixels cannot be written");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot create " + path);
    try {
        writeCellsAndTrailer(out, path, t, fillCell);
    } catch (...) {
        std::fclose(out);
        std::remove(path.c_str());
        throw;
    }
    // Buffered bytes may reach the disk only here, so a full disk can first show up as a failed
    // close.
    if (std::fclose(out) != 0) {
        std::remove(path.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

// The source keeps the bare pointer and never closes it, so the stream must outlive it. Cells are
// read sequentially whatever frame number is passed, so calls must run in order from 0.
CellSource rawFrames(std::FILE* in, const strip::Trailer& t) {
    if (t.frameCount < 1) throw std::invalid_argument("raw frames need a frame count of at least 1");
    const size_t bytes = size_t(strip::cellBytes(t));
    const std::string frames = std::to_string(t.frameCount) + " frames of " + std::to_string(t.frameWidth) + " x " +
                               std::to_string(strip::cellHeight(t));
    return [in, bytes, frames, last = t.frameCount - 1](int32_t frame, uint8_t* cell) {
        if (std::fread(cell, 1, bytes, in) != bytes)
            throw std::runtime_error("the raw frames end within frame " + std::to_string(frame) + "; expected " +
                                     frames);
        // On a pipe this waits until the writer sends another byte or closes its end.
        if (frame == last && std::fgetc(in) != EOF)
            throw std::runtime_error("the raw frames hold more than " + frames);
    };
}

}  // namespace mkstrip
