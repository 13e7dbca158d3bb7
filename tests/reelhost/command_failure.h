// What a reelhost command says when it fails, for tests that expect it to.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "command_error.h"

// The command's one-line message; fails the test when it did not throw.
template <typename Command>
std::string failureOf(Command command) {
    try {
        command();
    } catch (const reelhost::CommandError& e) {
        return e.what();
    }
    ADD_FAILURE() << "the command succeeded";
    return "";
}
