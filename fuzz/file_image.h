// A file's bytes as a harness knows them: a head, a run of zero bytes (a hole,
// so that a large strip costs a small input) and a tail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FileImage {
    std::vector<uint8_t> head;
    int64_t holeBytes = 0;
    std::vector<uint8_t> tail;

    int64_t size() const;
    // Copies count bytes from offset; false when they reach past the end.
    bool copy(int64_t offset, int64_t count, uint8_t* out) const;
    // Replaces path with these bytes, the hole left sparse.
    void write(const std::string& path) const;
};
