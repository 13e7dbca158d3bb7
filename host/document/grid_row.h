// The bytes of the one grid row that an image window holds, wherever they are
// kept: in memory, or in a temporary file when they are too many.
#pragma once

#include "image_piece.h"
#include "image_rows.h"

namespace host {

class GridRow {
public:
    virtual ~GridRow() = default;
    // The piece, whose top row lies first rows into the grid row.
    virtual void put(const Piece& piece, int32_t first) = 0;
    virtual void get(const Piece& piece, int32_t first) = 0;
    // The grid row's first rows rows to the sink, top first, with zeros where
    // no piece was put since the last send.
    virtual void send(RowSink& sink, int32_t rows) = 0;
    // The grid row's first rows rows from the source.
    virtual void take(RowSource& source, int32_t rows) = 0;
};

}  // namespace host
