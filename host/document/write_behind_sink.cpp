#include "write_behind_sink.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "host_error.h"

namespace host {

WriteBehindSink::WriteBehindSink(RowSink& inner) : inner_(inner) {
    try {
        thread_ = std::thread(&WriteBehindSink::work, this);
    } catch (const std::system_error& e) {
        throw HostError(std::string("the thread that writes the image behind cannot be started: ") + e.what());
    }
}

WriteBehindSink::~WriteBehindSink() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    asked_.notify_one();
    thread_.join();
}

void WriteBehindSink::awaitWritten(std::unique_lock<std::mutex>& lock) {
    written_.wait(lock, [&] { return !busy_; });
    if (error_) std::rethrow_exception(error_);
}

void WriteBehindSink::begin(const ImageShape& shape) {
    std::unique_lock<std::mutex> lock(mutex_);
    awaitWritten(lock);
    inner_.begin(shape);
}

void WriteBehindSink::putRows(const uint8_t* rows, int32_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    awaitWritten(lock);
    inner_.putRows(rows, count);
}

bool WriteBehindSink::swapRows(std::vector<uint8_t>& rows, int32_t count) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        awaitWritten(lock);
    }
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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = count;
        busy_ = true;
    }
    asked_.notify_one();
    return true;
}

void WriteBehindSink::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    awaitWritten(lock);
    inner_.finish();
}

void WriteBehindSink::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        asked_.wait(lock, [&] { return stopping_ || busy_; });
        if (stopping_ && !busy_) return;
        const int32_t count = std::exchange(wanted_, 0);
        lock.unlock();
        std::exception_ptr error;
        try {
            inner_.putRows(behind_.data(), count);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        error_ = error;
        busy_ = false;
        written_.notify_one();
    }
}

}  // namespace host
