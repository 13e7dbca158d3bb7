// iter_frames: the cells of a strip one at a time, in frame order. An open
// runs on a thread of its own and hands over each cell as the module delivers
// it, then waits until the cell is taken: memory holds the cell being read and
// the one handed over, whatever the strip's length.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "refusal.h"
#include "strip_calls.h"

namespace reelpy {

class FrameCursor {
public:
    // Throws host::HostError when the strip cannot be described.
    explicit FrameCursor(const std::string& strip);
    // Stops the open where it is and waits for its thread.
    ~FrameCursor();
    FrameCursor(const FrameCursor&) = delete;
    FrameCursor& operator=(const FrameCursor&) = delete;

    const Description& description() const { return described_; }
    // The next cell, plan.cellBytes bytes; none after the last. Throws
    // RefusalError when the open failed; blocks while the module reads.
    std::optional<std::vector<uint8_t>> next();

private:
    class HandOff;
    void run();
    // From the open's thread: waits until the cell before is taken, then
    // hands over this one; throws when the cursor stopped.
    void handOver(std::vector<uint8_t> cell);

    std::string strip_;
    Description described_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<std::vector<uint8_t>> ready_;
    bool ended_ = false, stopped_ = false;
    std::optional<Refusal> failure_;
    std::thread open_;
};

}  // namespace reelpy
