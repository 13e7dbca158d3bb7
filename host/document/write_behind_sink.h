// An encoder one grid row behind: the rows handed over by swapping buffers go
// to the inner sink on a thread of its own, so that writing them and what the
// caller does next (the module reading the next grid row) overlap. It holds
// one buffer of rows more than its caller.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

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
    // Waits for the thread; throws what it met.
    void awaitWritten(std::unique_lock<std::mutex>& lock);
    void work();

    RowSink& inner_;

    std::mutex mutex_;
    std::condition_variable asked_, written_;
    int32_t wanted_ = 0;  // rows of behind_ the thread is to write next
    bool busy_ = false;   // from a hand-over until its rows are out or failed
    bool stopping_ = false;
    std::vector<uint8_t> behind_;  // the rows handed over
    std::exception_ptr error_;     // what writing them threw
    std::thread thread_;
};

}  // namespace host
