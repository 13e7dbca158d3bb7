// What a fuzz target does when the module broke a promise: say which, and
// abort, so that libFuzzer keeps the input as a crash.
#pragma once

#include <string>

[[noreturn]] void fail(const std::string& broken);

inline void require(bool holds, const char* promise) {
    if (!holds) fail(promise);
}
