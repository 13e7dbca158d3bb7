#include "pam_stream.h"

#include <cerrno>

#include "host_error.h"
#include "pam_reader.h"

namespace images {

PamStream::PamStream(std::FILE* in, std::string name) : in_(in), name_(std::move(name)) {}

std::optional<OpenedImage> PamStream::next() {
    errno = 0;
    const int first = std::getc(in_);
    if (first == EOF && std::ferror(in_))
        throw host::HostError(name_ + ": cannot be read: " + host::runtimeErrorText(errno));
    if (first == EOF) return std::nullopt;
    // A stream has nothing between its images: any other byte here means the
    // image before held more bytes than its header said, or was no PAM at all.
    if (first != 'P')
        throw host::HostError(name_ + ": " +
                              (begun_ == 0 ? "it does not start with P7, so it is not a stream of PAM images"
                                      : "the bytes after frame " + std::to_string(begun_ - 1) +
                                            " do not begin another PAM image (P7): that frame holds more "
                                            "bytes than its header gives, or the stream is not one of PAM images"));
    std::ungetc(first, in_);
    OpenedImage image = readPam(in_, "frame " + std::to_string(begun_) + " of " + name_);
    ++begun_;
    return image;
}

}  // namespace images
