// A decoder one request ahead: while the caller works on the rows it was
// given, a thread of its own decodes as many rows again, so that decoding and
// what the caller does with the rows (the module writing them out) overlap.
// It holds one request's rows more than its caller.
#pragma once

#include <memory>
#include <vector>

#include "hand_off.h"
#include "image_rows.h"

namespace host {

class ReadAheadSource : public RowSource {
public:
    // Starts the thread; throws HostError when it cannot. inner is used by
    // that thread from then on, and by no one else while this lives.
    explicit ReadAheadSource(RowSource& inner);
    // Waits for the rows being decoded, if any.
    ~ReadAheadSource() override = default;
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
    // After count rows were given: the thread decodes as many again.
    void askAhead(int32_t count);

    RowSource& inner_;
    const ImageShape shape_;
    int32_t given_ = 0;  // rows handed out or on their way

    // The thread's while a request is out, the caller's once it is awaited.
    std::vector<uint8_t> ahead_;  // rows decoded ahead, from first_ on
    int32_t first_ = 0, held_ = 0;
    std::unique_ptr<HandOff> decoder_;  // last: it ends before what its jobs use
};

}  // namespace host
