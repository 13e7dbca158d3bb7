// Reading any PNG as 8-bit RGBA rows, from the top, without holding the image.
#pragma once

#include <cstdio>
#include <string>

#include "image_codec.h"

namespace images {

// Interlaced rows arrive in seven passes over the whole image, so such a PNG is
// decoded whole first, up to this many bytes of RGBA.
constexpr size_t MaxInterlacedBytes = size_t(1) << 30;

// Reads the header from in now and the rows as they are asked for; in stays
// the caller's and must stay open while rows are read. Every colour type and
// depth becomes 8-bit RGBA: opaque alpha unless the file has transparency,
// 16-bit samples cut to their high byte. Throws host::HostError naming `name`.
OpenedImage openPng(std::FILE* in, const std::string& name);

}  // namespace images
