/*
 * Picks the codec for an image, PNG or PAM, and hands the opening or writing on to it. The format
 * comes from a file name's extension, from a word the user gives, or from a stream's first byte.
 * The overloads without a format take it from the name and pass on to those with one, so an
 * unknown extension throws before a codec touches the file.
 */
#include "image_files.h"

#include <algorithm>
#include <cctype>

#include "pam_reader.h"
#include "pam_writer.h"
#include "png_reader.h"
#include "png_writer.h"

namespace images {

ImageFormat imageFormatOf(const std::string& name) {
    const size_t dot = name.find_last_of("./\\");
    // Searching for separators along with the dot keeps a dot in a directory's name from counting:
    // "shots.png/frame" stops at the slash and has no extension, while "a.b.PNG" gives ".PNG".
    std::string extension = dot == std::string::npos || name[dot] != '.' ? "" : name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".png") return ImageFormat::Png;
    if (extension == ".pam") return ImageFormat::Pam;
    throw host::HostError(name + ": the name must end in .png or .pam, the two image formats reelhost knows");
}

ImageFormat imageFormatNamed(const std::string& format) {
    if (format == "png") return ImageFormat::Png;
    if (format == "pam") return ImageFormat::Pam;
    throw host::HostError("the image format " + format + " is neither png nor pam, the two reelhost knows");
}

ImageFormat imageFormatOfStream(std::FILE* in, const std::string& name) {
    const int first = std::getc(in);
    if (first == EOF && !std::ferror(in)) throw host::HostError(name + " is empty: there is no image on it");
    if (first != EOF) std::ungetc(first, in);
    return first == 0x89 ? ImageFormat::Png : ImageFormat::Pam;
}

OpenedImage openImage(std::FILE* in, const std::string& name) { return openImage(in, name, imageFormatOf(name)); }

OpenedImage openImage(std::FILE* in, const std::string& name, ImageFormat format) {
    return format == ImageFormat::Png ? openPng(in, name) : openPam(in, name);
}

std::unique_ptr<host::RowSink> imageWriter(std::FILE* out, const std::string& name, int threads) {
    return imageWriter(out, name, imageFormatOf(name), threads);
}

std::unique_ptr<host::RowSink> imageWriter(std::FILE* out, const std::string& name, ImageFormat format, int threads) {
    return format == ImageFormat::Png ? pngWriter(out, name, threads) : pamWriter(out, name);
}

}  // namespace images
