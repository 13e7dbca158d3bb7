// An encoder one grid row behind: the rows handed over by swapping buffers go
// to the inner sink on a thread of its own, so that writing them and what the
// caller does next (the module reading the next grid row) overlap. It holds
// one buffer of rows more than its caller.
#pragma once

#include <memory>
#include <vector>

#include "hand_off.h"
#include "image_rows.h"

namespace host {

class WriteBehindSink : public RowSink {
public:
    // Starts the thread; throws HostError when it cannot. inner is used by
    // that thread while it writes, and by the caller's thread only between.
    explicit WriteBehindSink(RowSink& inner);
    // Waits for the rows being written, if any.
    ~WriteBehindSink() override;
    WriteBehindSink(const WriteBehindSink&) = delete;
    WriteBehindSink& operator=(const WriteBehindSink&) = delete;

    // What the inner sink throws while writing swapped rows comes out of the
    // next call, and of every one after it.
    void begin(const ImageShape& shape) override;
    // Written at once, after the rows before them.
    void putRows(const uint8_t* rows, int32_t count) override;
    // Written on the thread; the buffer given back held the rows before.
    bool swapRows(std::vector<uint8_t>& rows, int32_t count) override;
    void finish() override;

private:
    RowSink& inner_;
    std::vector<uint8_t> behind_;  // the rows handed over: the thread's until awaited
    std::unique_ptr<HandOff> writer_;  // last: it ends before what its jobs use
};

}  // namespace host
