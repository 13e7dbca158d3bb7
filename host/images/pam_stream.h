// A stream of PAM images one after another with nothing between them, as
// video tools write frames to a pipe and read them from one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "image_codec.h"

namespace images {

class PamStream {
public:
    // Reads from in, which the caller opened in binary mode and closes; name
    // labels the messages ("standard input").
    PamStream(std::FILE* in, std::string name);

    // The next image, read as openPam reads a file, or std::nullopt when the
    // stream ends where an image would begin. The image before must have been
    // read to its last row. Throws host::HostError when the stream cannot be read,
    // or when what follows an image does not begin another (as when a header
    // gave a wrong size); the image's messages call it "frame K of NAME",
    // counting from 0.
    std::optional<OpenedImage> next();

private:
    std::FILE* in_;
    std::string name_;
    int32_t begun_ = 0;
};

}  // namespace images
