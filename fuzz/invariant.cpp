/*
 * Writes the message before abort, which need not flush streams.
 */
#include "invariant.h"

#include <cstdio>
#include <cstdlib>

void fail(const std::string& broken) {
    std::fprintf(stderr, "\n*** reelpack fuzz: %s\n", broken.c_str());
    std::abort();
}
