// The PNG codec's two entry points, which image_files.cpp reaches PNG files by.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "image_codec.h"

namespace images {

// Reads a PNG from in, which the caller opened in binary mode and closes; any
// PNG arrives as 8-bit RGBA. Throws ImageError naming the file.
OpenedImage openPng(std::FILE* in, const std::string& name);

// Writes an 8-bit RGBA PNG to out, on up to threads threads. The sink throws ImageError.
std::unique_ptr<host::RowSink> pngWriter(std::FILE* out, const std::string& name, int threads);

}  // namespace images
