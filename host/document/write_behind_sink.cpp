#include "write_behind_sink.h"

#include <new>

namespace host {

WriteBehindSink::WriteBehindSink(RowSink& inner)
    : inner_(inner), writer_(startHandOff(1, "writes the image behind")) {}

WriteBehindSink::~WriteBehindSink() {
    try {
        writer_->awaitAll();
    } catch (...) {  // a failure of those rows has no one left to tell
    }
}

void WriteBehindSink::begin(const ImageShape& shape) {
    writer_->awaitAll();
    inner_.begin(shape);
}

void WriteBehindSink::putRows(const uint8_t* rows, int32_t count) {
    writer_->awaitAll();
    inner_.putRows(rows, count);
}

bool WriteBehindSink::swapRows(std::vector<uint8_t>& rows, int32_t count) {
    writer_->awaitAll();
    // The thread is idle: behind_ is the caller's to resize.
    if (behind_.size() != rows.size()) {
        try {
            behind_.assign(rows.size(), 0);
        } catch (const std::bad_alloc&) {
            behind_ = {};
            return false;  // written at once instead, from the caller's buffer
        }
    }
    rows.swap(behind_);
    writer_->post([this, count] { inner_.putRows(behind_.data(), count); });
    return true;
}

void WriteBehindSink::finish() {
    writer_->awaitAll();
    inner_.finish();
}

}  // namespace host
