/*
 * Makes plain file calls, through the Windows API or POSIX, as the yardstick for a benchmark. The
 * reader takes one cell at a time from an explicit offset into a single reused buffer, while the
 * writer sends one buffer over and over and lets the file position advance. A file that cannot be
 * opened or created throws std::runtime_error.
 */
#include "raw_file.h"

#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

uint64_t rawReadCells(const std::string& path, int32_t count, int32_t cellBytes, int32_t gapBytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    std::vector<uint8_t> buffer(static_cast<size_t>(cellBytes));
    uint64_t sum = 0;
    for (int32_t k = 0; k < count; ++k) {
        LONG high = 0;
        SetFilePointer(f, static_cast<LONG>(int64_t(k) * cellBytes), &high, FILE_BEGIN);
        DWORD got = 0;
        ReadFile(f, buffer.data(), static_cast<DWORD>(cellBytes), &got, nullptr);
        // Adds the middle byte of what was read: 1000 bytes read add byte 500, and a failed read
        // leaves got at 0 and adds byte 0.
        sum += buffer[got / 2];
        std::memset(buffer.data(), 0xBF, static_cast<size_t>(gapBytes));
    }
    CloseHandle(f);
    return sum;
}

void rawWriteBlocks(const std::string& path, int32_t count, int32_t blockBytes, int32_t tailBytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    std::vector<uint8_t> buffer(static_cast<size_t>(blockBytes > tailBytes ? blockBytes : tailBytes));
    DWORD put = 0;
    for (int32_t k = 0; k < count; ++k) WriteFile(f, buffer.data(), static_cast<DWORD>(blockBytes), &put, nullptr);
    WriteFile(f, buffer.data(), static_cast<DWORD>(tailBytes), &put, nullptr);
    CloseHandle(f);
}

#else
#include <fcntl.h>
#include <unistd.h>

uint64_t rawReadCells(const std::string& path, int32_t count, int32_t cellBytes, int32_t gapBytes) {
    int f = ::open(path.c_str(), O_RDONLY);
    if (f < 0) throw std::runtime_error("cannot open " + path);
    // The buffer takes both the cell and the gap fill after it, so gapBytes must not exceed
    // cellBytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(cellBytes));
    uint64_t sum = 0;
    for (int32_t k = 0; k < count; ++k) {
        // pread carries the offset itself, so no separate seek is made. Widening k first keeps the
        // product from overflowing 32 bits.
        ssize_t got = pread(f, buffer.data(), static_cast<size_t>(cellBytes), off_t(int64_t(k) * cellBytes));
        sum += buffer[static_cast<size_t>(got > 0 ? got : 0) / 2];
        std::memset(buffer.data(), 0xBF, static_cast<size_t>(gapBytes));
    }
    ::close(f);
    return sum;
}

void rawWriteBlocks(const std::string& path, int32_t count, int32_t blockBytes, int32_t tailBytes) {
    int f = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (f < 0) throw std::runtime_error("cannot create " + path);
    // Blocks and tail are written from the same zero-filled buffer, so it has the size of the
    // larger.
    std::vector<uint8_t> buffer(static_cast<size_t>(blockBytes > tailBytes ? blockBytes : tailBytes));
    for (int32_t k = 0; k < count; ++k)
        if (write(f, buffer.data(), static_cast<size_t>(blockBytes)) < 0) break;
    if (write(f, buffer.data(), static_cast<size_t>(tailBytes)) < 0) {}
    ::close(f);
}
#endif
