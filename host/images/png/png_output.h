// The file a PNG goes to, chunk by chunk. Every failure is a host::HostError
// that names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace images {

// The CRC-32 of a chunk's type and data, as a chunk ends with.
uint32_t chunkCrc(const uint8_t* typeAndData, size_t size);

class PngOutput {
public:
    PngOutput(std::FILE* out, std::string name) : out_(out), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void write(const void* data, size_t size);
    // typeAndData: the chunk's four type letters, then its data; crc covers both.
    void chunk(const uint8_t* typeAndData, size_t size, uint32_t crc);
    void chunk(const char* type, const uint8_t* data, size_t size);
    // Everything written has reached the file.
    void flush();

private:
    [[noreturn]] void fail() const;

    std::FILE* out_;
    std::string name_;
};

void storeBigEndian(uint32_t value, uint8_t* out);

}  // namespace images
