// What a reelhost command says when it fails, and what it leaves, for tests
// that expect it to fail.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_error.h"

// The command's one-line message; fails the test when it did not throw.
template <typename Command>
std::string failureOf(Command command) {
    try {
        command();
    } catch (const host::HostError& e) {
        return e.what();
    }
    ADD_FAILURE() << "the command succeeded";
    return "";
}

// Whether the target, anything whose name begins with the target's, or a
// temporary file lies in its folder.
inline bool leftBehind(const std::string& target) {
    namespace fs = std::filesystem;
    const std::string name = fs::path(target).filename().string();
    for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path())) {
        const std::string found = entry.path().filename().string();
        if (found.rfind(name, 0) == 0 || found.rfind(".partial-", 0) == 0) return true;
    }
    return false;
}
