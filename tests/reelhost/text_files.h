// A file's bytes as a string, and a file written from one: for tests that
// look at what a run left under a name.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string bytesOf(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << text;
}
