#include "read_ahead_source.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "document.h"
#include "host_error.h"

namespace host {

ReadAheadSource::ReadAheadSource(RowSource& inner) : inner_(inner), shape_(inner.shape()) {
    try {
        thread_ = std::thread(&ReadAheadSource::work, this);
    } catch (const std::system_error& e) {
        throw HostError(std::string("the thread that decodes the image ahead cannot be started: ") + e.what());
    }
}

ReadAheadSource::~ReadAheadSource() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    asked_.notify_one();
    thread_.join();
}

void ReadAheadSource::awaitDecoded(std::unique_lock<std::mutex>& lock) {
    decoded_.wait(lock, [&] { return !busy_; });
    if (error_) std::rethrow_exception(error_);
}

void ReadAheadSource::getRows(uint8_t* rows, int32_t count) {
    const size_t rowBytes = shape_.rowBytes();
    int32_t taken = 0;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        awaitDecoded(lock);
        taken = std::clamp(count, 0, held_);
        if (taken > 0) std::memcpy(rows, ahead_.data() + size_t(first_) * rowBytes, size_t(taken) * rowBytes);
        first_ += taken;
        held_ -= taken;
    }
    // Rows not decoded ahead come straight from the inner source, whose
    // thread is idle now; it refuses a count beyond the image.
    if (count > taken) inner_.getRows(rows + size_t(taken) * rowBytes, count - taken);
    given_ += count;
    askAhead(count);
}

bool ReadAheadSource::swapRows(std::vector<uint8_t>& rows, int32_t count) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        awaitDecoded(lock);
        if (count <= 0 || count != held_ || first_ != 0 || rows.size() != ahead_.size()) return false;
        rows.swap(ahead_);
        held_ = 0;
    }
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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = next;
        busy_ = true;
        first_ = 0;
    }
    asked_.notify_one();
}

void ReadAheadSource::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        asked_.wait(lock, [&] { return stopping_ || wanted_ > 0; });
        if (stopping_) return;
        const int32_t count = std::exchange(wanted_, 0);
        lock.unlock();
        std::exception_ptr error;
        try {
            inner_.getRows(ahead_.data(), count);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        held_ = error ? 0 : count;
        error_ = error;
        busy_ = false;
        decoded_.notify_one();
    }
}

}  // namespace host
