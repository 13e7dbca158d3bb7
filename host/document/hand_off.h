// The one way the host hands work to a thread of its own: the thread runs the
// jobs posted to it in order, at most depth of them outstanding (one, or the
// slots of a ring), while the caller goes on; the caller awaits them oldest
// first. What a job throws is kept whole (an exception_ptr) and rethrown by
// the await of that job and by every await after it; the jobs posted after a
// failed one do not run. Each user keeps only its policy: which rows go into
// which buffer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace host {

class HandOff {
public:
    // Starts the thread; throws std::system_error when it cannot.
    explicit HandOff(size_t depth);
    // Runs no job not yet begun; waits for the one running.
    ~HandOff();
    HandOff(const HandOff&) = delete;
    HandOff& operator=(const HandOff&) = delete;

    // Hands job over, after awaiting the oldest when depth jobs are outstanding.
    void post(std::function<void()> job);
    // Waits for the oldest job not awaited yet, if any; rethrows what it or an
    // awaited job before it threw.
    void awaitOldest();
    // Waits for every job posted; rethrows what any of them threw.
    void awaitAll();

private:
    void work();
    [[noreturn]] void rethrow();

    const size_t depth_;
    std::mutex mutex_;
    std::condition_variable posted_, done_;
    std::deque<std::function<void()>> jobs_;  // posted and not yet begun
    uint64_t postedCount_ = 0, doneCount_ = 0, awaitedCount_ = 0;
    uint64_t failedJob_ = UINT64_MAX;  // the number of the job that threw error_
    std::exception_ptr error_;
    bool stopping_ = false;
    // Only a waiting thread is woken: under wine every wake-up is a round trip
    // to its server.
    bool workerWaits_ = false, callerWaits_ = false;
    std::thread thread_;
};

// A hand-off for the host's own threads: throws HostError "the thread that
// task cannot be started: reason" when it cannot start.
std::unique_ptr<HandOff> startHandOff(size_t depth, const std::string& task);

}  // namespace host
