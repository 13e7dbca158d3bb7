// A decoder one request ahead: while the caller works on the rows it was
// given, a thread of its own decodes as many rows again, so that decoding and
// what the caller does with the rows (the module writing them out) overlap.
// It holds one request's rows more than its caller.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "image_rows.h"

namespace host {

class ReadAheadSource : public RowSource {
public:
    // Starts the thread; throws HostError when it cannot. inner is used by
    // that thread from then on, and by no one else while this lives.
    explicit ReadAheadSource(RowSource& inner);
    // Waits for the rows being decoded, if any.
    ~ReadAheadSource() override;
    ReadAheadSource(const ReadAheadSource&) = delete;
    ReadAheadSource& operator=(const ReadAheadSource&) = delete;

    ImageShape shape() const override { return shape_; }
    // The inner source's rows, in its order; what it throws while decoding
    // rows comes out of the call that asks for them.
    void getRows(uint8_t* rows, int32_t count) override;
    // Gives the rows decoded ahead when they are just the count asked for and
    // the buffer is as large as theirs.
    bool swapRows(std::vector<uint8_t>& rows, int32_t count) override;

private:
    // Waits for the thread; throws what it met.
    void awaitDecoded(std::unique_lock<std::mutex>& lock);
    // After count rows were given: the thread decodes as many again.
    void askAhead(int32_t count);
    void work();

    RowSource& inner_;
    const ImageShape shape_;
    int32_t given_ = 0;  // rows handed out or on their way

    std::mutex mutex_;
    std::condition_variable asked_, decoded_;
    int32_t wanted_ = 0;      // rows the thread is to decode next
    bool busy_ = false;       // from a request until its rows or error are in
    bool stopping_ = false;
    std::vector<uint8_t> ahead_;  // rows decoded ahead, from first_ on
    int32_t first_ = 0, held_ = 0;
    std::exception_ptr error_;    // what decoding them threw
    std::thread thread_;
};

}  // namespace host
