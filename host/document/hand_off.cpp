/*
 * Runs jobs in order on one worker thread and brings a failure back to the caller. Jobs are
 * numbered from 0 by the counts of posted, done and awaited jobs, and an await compares these to
 * know whether its job is over. The mutex guards what both threads touch, but post reads two
 * counts before locking, so one thread has to make all the calls.
 */
#include "hand_off.h"

#include <system_error>
#include <utility>

#include "host_error.h"

namespace host {

// thread_ is the last member declared, so everything work uses is already initialised when the
// thread starts.
HandOff::HandOff(size_t depth) : depth_(depth) { thread_ = std::thread(&HandOff::work, this); }

HandOff::~HandOff() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    posted_.notify_one();
    thread_.join();
}

void HandOff::post(std::function<void()> job) {
    if (postedCount_ - awaitedCount_ >= depth_) awaitOldest();
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    ++postedCount_;
    if (workerWaits_) posted_.notify_one();
}

void HandOff::awaitOldest() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (awaitedCount_ < postedCount_) {
        const uint64_t job = awaitedCount_;
        callerWaits_ = true;
        done_.wait(lock, [&] { return doneCount_ > job; });
        callerWaits_ = false;
        ++awaitedCount_;
    }
    // Job 2 failing is reported once awaitedCount_ reaches 3, so awaits of jobs 0 and 1 still
    // succeed.
    if (error_ && awaitedCount_ > failedJob_) rethrow();
}

void HandOff::awaitAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    callerWaits_ = true;
    done_.wait(lock, [&] { return doneCount_ == postedCount_; });
    callerWaits_ = false;
    awaitedCount_ = postedCount_;
    if (error_) rethrow();
}

void HandOff::rethrow() { std::rethrow_exception(error_); }

void HandOff::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workerWaits_ = true;
        posted_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        workerWaits_ = false;
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Later jobs are still taken and counted after a failure, or an await of them would never
        // end.
        const bool failedBefore = bool(error_);
        lock.unlock();
        std::exception_ptr error;
        if (!failedBefore) {
            try {
                job();
            } catch (...) {
                error = std::current_exception();
            }
        }
        // Destroys what the job captured before it counts as done, so nothing of it outlives the
        // caller's wait.
        job = nullptr;
        lock.lock();
        if (error) {
            error_ = error;
            // Jobs run in order, so the count before its increment is this job's number.
            failedJob_ = doneCount_;
        }
        ++doneCount_;
        if (callerWaits_) done_.notify_one();
    }
}

std::unique_ptr<HandOff> startHandOff(size_t depth, const std::string& task) {
    try {
        return std::make_unique<HandOff>(depth);
    } catch (const std::system_error& e) {
        throw HostError("the thread that " + task + " cannot be started: " + e.what());
    }
}

}  // namespace host
