// A PNG file read from the top, its chunk structure checked on the way: the
// bytes go to libspng through its read callback, and then, on the fast path,
// straight to our own decoder. The zlib stream of the image data is checked
// to its end and its Adler-32 on either path.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chunk_walker.h"
#include "zlib_inflater.h"

struct spng_ctx;

namespace images {

class PngInput {
public:
    PngInput(std::FILE* in, std::string name) : in_(in), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // libspng's read callback; user is the PngInput.
    static int readForSpng(spng_ctx* ctx, void* user, void* dest, size_t length);
    // What went wrong inside the callback, or null: it outranks libspng's own
    // reason, which then only says that reading failed.
    const char* fault() const { return fault_.empty() ? nullptr : fault_.c_str(); }

    // From now on the image data that libspng reads is also inflated here and
    // thrown away, so that streamEnded() can say whether the stream was whole.
    void checkImageData();
    bool streamEnded() const { return checkerEnded_; }

    // The fast path: the image data that libspng read before it was left
    // alone, then the next image data from the file, read in large pieces;
    // empty once the end chunk has been read. A span is valid until the next
    // call. Throws host::HostError.
    std::vector<uint8_t> takeRead() { return std::move(readData_); }
    ChunkWalker::Span nextImageData();

    [[noreturn]] void fail(const std::string& reason) const;

private:
    void takeImageData(ChunkWalker::Span span);

    std::FILE* in_;
    std::string name_;
    ChunkWalker walker_;
    std::string fault_;
    std::vector<uint8_t> readData_;  // image data libspng read, until it is decided who decodes
    std::unique_ptr<ZlibInflater> checker_;
    bool checkerEnded_ = false;
    std::vector<uint8_t> buffer_;
    const uint8_t *next_ = nullptr, *end_ = nullptr;
};

}  // namespace images
