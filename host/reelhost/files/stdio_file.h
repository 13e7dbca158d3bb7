// A C file that the image codecs read or write, closed on every path.
#pragma once

#include <cstdio>
#include <string>

namespace reelhost {

// The image name that means standard output: no sidecar unless one is named,
// and no report on standard output, which carries the image.
constexpr const char* StandardOutput = "-";
// The image argument that means standard input: for pack a stream of PAM
// images, for save the grid image, whose sidecar --sidecar must then name.
constexpr const char* StandardInput = "-";

class StdioFile {
public:
    // mode "rb" or "wb"; messages name the file shownAs (default: path).
    // Throws host::HostError with the system's reason.
    StdioFile(const std::string& path, const char* mode, const std::string& shownAs = "");
    ~StdioFile();
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;

    std::FILE* get() const { return file_; }
    // Closes the file; throws host::HostError when what was buffered cannot be written.
    void close();

private:
    std::string name_;
    std::FILE* file_;
};

}  // namespace reelhost
