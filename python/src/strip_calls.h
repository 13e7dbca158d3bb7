// The package's calls on strips, in C++ on memory the caller owns: each drives
// the module through the host the way a reelhost command does, with the same
// checks, stores and feeds, and the same pending file for what it writes.
// Each throws host::HostError with reelhost's reason; none leaves a partial file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host.h"
#include "reelpack/host_interface.h"

namespace reelpy {

// A strip as an open describes it, before its pixels.
struct Description {
    StripLayout layout{};  // the layout record the module left
    StripPlan plan{};
    std::optional<std::string> warning;  // reelhost's warning: the file's length differs from the layout
};

Description describe(host::Host& host, const std::string& strip);

// Every cell of the strip, frame order, into cells (plan.frameCount x
// plan.cellBytes bytes), as `reelhost frames` writes them.
void readFrames(host::Host& host, const std::string& strip, const Description& described, uint8_t* cells);

// The grid image into image (plan.imageRows x plan.imageCols x 4 bytes), as
// `reelhost open` writes it.
void readGrid(host::Host& host, const std::string& strip, const Description& described, uint8_t* image);

// Frames of whole cells, back to back, rows x cols pixels each.
struct Cells {
    int64_t count = 0, rows = 0, cols = 0;
    const uint8_t* bytes = nullptr;
};

// A new strip of the cells, as `reelhost pack` of whole cells writes it:
// leadingRows of each cell's rows are its leading rows (by default the
// record's, or none), and the record's uninterpreted fields are kept.
void writeFrames(host::Host& host, const std::string& strip, const Cells& cells, std::optional<int32_t> leadingRows,
                 const std::optional<StripLayout>& record);

// The grid image, rows x cols pixels, saved with its layout record as
// `reelhost save` saves a grid image and its sidecar.
void writeGrid(host::Host& host, const std::string& strip, const uint8_t* image, int64_t rows, int64_t cols,
               const StripLayout& record);

// What `reelhost open STRIP -o IMAGE` and `reelhost save IMAGE -o STRIP` do.
void openImage(host::Host& host, const std::string& strip, const std::string& image);
void saveImage(host::Host& host, const std::string& image, const std::string& strip);

}  // namespace reelpy
