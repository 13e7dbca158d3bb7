// Image files by their name's extension: ".png" or ".pam", in any case. The
// caller opens and closes the file, in binary mode.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "image_codec.h"

namespace images {

enum class ImageFormat { Png, Pam };

// The format by a file's name; throws host::HostError naming the file when its
// extension is neither.
ImageFormat imageFormatOf(const std::string& name);
// The format a user names: "png" or "pam", anything else throws host::HostError.
ImageFormat imageFormatNamed(const std::string& format);
// A stream has no name to tell its format: a PNG begins with the byte 0x89,
// and the PAM reader explains anything else but nothing at all, which throws
// host::HostError naming the stream. Reads nothing of in for good.
ImageFormat imageFormatOfStream(std::FILE* in, const std::string& name);

OpenedImage openImage(std::FILE* in, const std::string& name);
OpenedImage openImage(std::FILE* in, const std::string& name, ImageFormat format);

// threads: how many an encoder that splits its work may use.
std::unique_ptr<host::RowSink> imageWriter(std::FILE* out, const std::string& name, int threads);
// In the given format, whatever the name: standard output has no extension.
std::unique_ptr<host::RowSink> imageWriter(std::FILE* out, const std::string& name, ImageFormat format, int threads);

}  // namespace images
