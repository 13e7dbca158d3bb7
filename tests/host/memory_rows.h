// Row sinks and sources in memory, which record how the rows came or went.
#pragma once

#include <vector>

#include "host.h"
#include "host_error.h"
#include "image_window.h"

namespace rows {

// Keeps every row; counts how many calls brought them.
struct MemorySink : host::RowSink {
    host::ImageShape shape;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> counts;  // rows per putRows call
    bool finished = false;
    void begin(const host::ImageShape& s) override { shape = s; }
    void putRows(const uint8_t* rows, int32_t count) override {
        counts.push_back(count);
        bytes.insert(bytes.end(), rows, rows + size_t(count) * shape.rowBytes());
    }
    void finish() override { finished = true; }
};

// Gives the rows of an image held whole; counts how many calls took them.
struct MemorySource : host::RowSource {
    host::ImageShape given;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> counts;
    size_t next = 0;
    host::ImageShape shape() const override { return given; }
    void getRows(uint8_t* rows, int32_t count) override {
        counts.push_back(count);
        const size_t n = size_t(count) * given.rowBytes();
        if (next + n > bytes.size()) throw host::HostError("the test source has no more rows");
        std::copy_n(bytes.begin() + ptrdiff_t(next), n, rows);
        next += n;
    }
};

// The pixels of a document held whole, as a decoder would give them.
inline MemorySource sourceOf(const host::Document& doc) {
    MemorySource source;
    source.given = host::shapeOf(doc);
    source.bytes = doc.pixels;
    return source;
}

}  // namespace rows
