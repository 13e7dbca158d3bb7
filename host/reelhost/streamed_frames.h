// The frames of `reelhost pack -`: a stream of PAM images on standard input,
// as video tools write them. A strip's layout needs the number of frames
// before the module's save begins, and a stream tells it only at its end, so
// the frames go to a temporary file as they come, as 8-bit RGBA, and are read
// back from it in frame order. Memory holds a block of whole rows (1 MiB, or
// one row if that is more) on their way to the file, however long the stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "image_rows.h"
#include "spill_file.h"

namespace reelhost {

class StreamedFrames {
public:
    // Called with the number of frames so far, the new one included, and the
    // first frame's shape, before each frame's pixels are taken; throws to
    // stop the stream at a limit of the strip.
    using CheckCount = std::function<void(int64_t frames, const host::ImageShape& frame)>;

    // Reads the whole stream from in, named name in messages. Throws
    // host::HostError for an empty or damaged stream, a frame of another size
    // than the first, a cancel (cancelled, when given, is asked before each
    // frame), or a temporary file that fails.
    StreamedFrames(std::FILE* in, const std::string& name, const CheckCount& check,
                   const std::function<bool()>& cancelled);

    int32_t count() const { return count_; }
    host::ImageShape shape() const { return shape_; }
    // For each kind of frame that was converted to 8-bit RGBA, the first such frame.
    const std::map<std::string, std::string>& conversions() const { return conversions_; }
    // Frame k's rows, read from the temporary file.
    std::unique_ptr<host::RowSource> frame(int32_t k);

private:
    host::SpillFile spill_;
    host::ImageShape shape_;
    int32_t count_ = 0;
    std::map<std::string, std::string> conversions_;
};

}  // namespace reelhost
