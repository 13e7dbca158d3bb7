// A grid row too large for memory, in a temporary file as column strips: each
// cell's and each gap's columns with their rows back to back, so that a whole
// cell is one write and a band one read. The encoder gets, and the decoder
// gives, blocks of whole image rows, as many as the memory budget holds, with
// one read or write per strip and block. A piece that is not one strip's run
// of bytes goes through the same block memory, a few rows at a time.
#pragma once

#include <string>
#include <vector>

#include "grid_row.h"
#include "spill_file.h"

namespace host {

class SpilledGridRow : public GridRow {
public:
    // edges: the strips' columns, from 0 to shape.cols (gridColumnEdges);
    // budget: the bytes of memory its blocks may take; folder: where the file
    // goes, empty for the system's temporary folder. Throws HostError.
    SpilledGridRow(const ImageShape& shape, int32_t height, const std::vector<int32_t>& edges, size_t budget,
                   const std::string& folder);
    void put(const Piece& piece, int32_t first) override;
    void get(const Piece& piece, int32_t first) override;
    void send(RowSink& sink, int32_t rows) override;
    void take(RowSource& source, int32_t rows) override;

private:
    struct Strip {
        int32_t left = 0, right = 0;
        size_t rowBytes = 0;
        uint64_t offset = 0;  // of its first row in the file
    };
    void move(const Piece& piece, int32_t first, bool toFile);
    // Strip s's rows of the block, first rows into the grid row, between the
    // file and the block.
    void moveBlock(const Strip& s, int32_t first, int32_t rows, bool toFile);

    ImageShape shape_;
    std::vector<Strip> strips_;
    int32_t blockRows_ = 1;
    std::vector<uint8_t> block_, staging_;  // whole rows; one strip's rows
    SpillFile file_;
};

}  // namespace host
