// Image files as rows, whatever their format: what pack and frames read and write.
#pragma once

#include <memory>
#include <string>

#include "image_codec.h"

namespace reelhost {

// Throws images::ImageError naming the file.
images::OpenedImage openImageFile(const std::string& path);
// format "png" or "pam"; throws images::ImageError.
std::unique_ptr<host::RowSink> createImageFile(const std::string& path, const std::string& format);

}  // namespace reelhost
