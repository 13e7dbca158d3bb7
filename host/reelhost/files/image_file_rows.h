// Image files as rows that own their file: what pack reads a frame from and
// frames writes one to, many of them open at once.
#pragma once

#include <memory>
#include <string>

#include "image_files.h"

namespace reelhost {

// The file's rows as 8-bit RGBA; convertedFrom as the codec tells it. Throws
// host::HostError naming the file when it cannot be opened or read.
std::unique_ptr<host::RowSource> readImageFile(const std::string& path, std::string* convertedFrom);

// Writes path, named shownAs in messages; its finish also closes the file.
// Throws as readImageFile.
std::unique_ptr<host::RowSink> writeImageFile(const std::string& path, const std::string& shownAs,
                                              images::ImageFormat format);

}  // namespace reelhost
