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

// Whether anything whose name begins with the target's lies beside it: the
// target itself or a temporary file of it.
inline bool leftBehind(const std::string& target) {
    namespace fs = std::filesystem;
    const std::string name = fs::path(target).filename().string();
    for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path()))
        if (entry.path().filename().string().rfind(name, 0) == 0) return true;
    return false;
}
