// A temporary file that holds what does not fit in memory: created in the
// system's temporary folder, and gone once closed, also when the process is
// ended abruptly. Reads and writes name their offset, which may pass 4 GB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class SpillFile {
public:
    // In folder, or the system's temporary folder when it is empty. Throws
    // HostError with the operating system's reason when it cannot be created.
    explicit SpillFile(const std::string& folder);
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    const std::string& path() const { return path_; }
    // Each throws HostError naming the file and the operating system's reason.
    void write(uint64_t offset, const uint8_t* bytes, size_t count);
    // Bytes never written, before or past the end, read as zeros.
    void read(uint64_t offset, uint8_t* bytes, size_t count);
    // Empties the file, so that every byte reads as zero again.
    void clear();

private:
    [[noreturn]] void fail(const std::string& doing) const;
    std::string path_;
    intptr_t handle_;  // a HANDLE under Windows, a descriptor elsewhere
};

}  // namespace host
