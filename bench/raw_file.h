// The reference: the same reads and writes the module makes, with the
// platform's file calls and no module in between.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads count cells of cellBytes each, seeking before each, and fills gapBytes
// of gap after every cell; returns a checksum so the work is not optimised away.
uint64_t rawReadCells(const std::string& path, int32_t count, int32_t cellBytes, int32_t gapBytes);
// Appends count blocks of blockBytes, then tailBytes.
void rawWriteBlocks(const std::string& path, int32_t count, int32_t blockBytes, int32_t tailBytes);
