// A failed call as Python sees it: the sentence reelhost prints for it, and
// the system's errno when the reason was the system's (ReelpackOSError).
#pragma once

#include <pybind11/pybind11.h>

#include <exception>
#include <string>

#include "host_error.h"

namespace reelpy {

struct Refusal {
    std::string sentence;  // "cannot open a.rpk: the file is empty, ..."
    int systemError = 0;   // an errno; 0 when the input or the request is refused
};

// What the binding raises.
struct RefusalError : std::exception {
    explicit RefusalError(Refusal r) : refusal(std::move(r)) {}
    const char* what() const noexcept override { return refusal.sentence.c_str(); }
    Refusal refusal;
};

// The refusal for error, taken on the thread that failed: task, then the
// reason as reelhost words it.
Refusal refusalOf(const std::string& task, std::exception_ptr error);

// Runs work and turns what it throws into a RefusalError; errors raised by
// Python code it ran (pybind11::error_already_set) pass as they are.
template <typename Work>
auto refusing(const std::string& task, Work&& work) -> decltype(work()) {
    host::takeSystemFailure();  // none from an earlier call
    try {
        return work();
    } catch (const RefusalError&) {
        throw;
    } catch (const pybind11::error_already_set&) {
        throw;
    } catch (...) {
        throw RefusalError(refusalOf(task, std::current_exception()));
    }
}

}  // namespace reelpy
