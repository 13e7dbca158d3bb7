/*
 * Joins two random 32-bit draws, zero-padded, into sixteen hex digits plus a NUL.
 */
#include "unique_name.h"

#include <cstdio>
#include <random>

namespace host {

std::string uniqueSuffix() {
    static thread_local std::random_device source;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", unsigned(source()), unsigned(source()));
    return text;
}

}  // namespace host
