#include "read_ahead_source.h"

#include <algorithm>
#include <cstring>

#include "document.h"

namespace host {

ReadAheadSource::ReadAheadSource(RowSource& inner)
    : inner_(inner), shape_(inner.shape()), decoder_(startHandOff(1, "decodes the image ahead")) {}

void ReadAheadSource::getRows(uint8_t* rows, int32_t count) {
    const size_t rowBytes = shape_.rowBytes();
    decoder_->awaitOldest();
    const int32_t taken = std::clamp(count, 0, held_);
    if (taken > 0) std::memcpy(rows, ahead_.data() + size_t(first_) * rowBytes, size_t(taken) * rowBytes);
    first_ += taken;
    held_ -= taken;
    // Rows not decoded ahead come straight from the inner source, whose
    // thread is idle now; it refuses a count beyond the image.
    if (count > taken) inner_.getRows(rows + size_t(taken) * rowBytes, count - taken);
    given_ += count;
    askAhead(count);
}

bool ReadAheadSource::swapRows(std::vector<uint8_t>& rows, int32_t count) {
    decoder_->awaitOldest();
    if (count <= 0 || count != held_ || first_ != 0 || rows.size() != ahead_.size()) return false;
    rows.swap(ahead_);
    held_ = 0;
    given_ += count;
    askAhead(count);
    return true;
}

void ReadAheadSource::askAhead(int32_t count) {
    // The next request is most likely for as many rows as this one.
    const int32_t next = std::min(count, shape_.rows - given_);
    if (held_ > 0 || next <= 0) return;
    const size_t rowBytes = shape_.rowBytes();
    ImageShape band = shape_;
    band.rows = next;
    if (ahead_.size() < size_t(next) * rowBytes) holdRows(ahead_, band, "the rows decoded ahead");
    first_ = 0;
    decoder_->post([this, next] {
        inner_.getRows(ahead_.data(), next);
        held_ = next;
    });
}

}  // namespace host
