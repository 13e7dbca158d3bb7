// The store of an open that `reelhost thumbnail` uses: the first frame's cell
// goes to an image as the frames command writes it, and nothing more is
// wanted. Once it holds the frame it asks the module, through the host's
// cancel, to stop, so that no further cell is read.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "document.h"
#include "frame_store.h"
#include "host.h"

namespace reelhost {

class FirstFrameStore : public host::ImageStore {
public:
    // Creates the image that takes the first frame, given its shape: its
    // whole cell, leading rows included, as `reelhost frames` writes it.
    using CreateImage = std::function<std::unique_ptr<host::RowSink>(const host::ImageShape& frame)>;
    explicit FirstFrameStore(CreateImage createImage) : createImage_(std::move(createImage)) {}

    // The layout comes with the description, from the module's record.
    void begin(const host::Document& doc) override;
    host::ImageShape shape() const override { return frames_ ? frames_->shape() : host::ImageShape{}; }
    bool put(const host::Piece& piece, std::string* why) override;
    // Only an open that the module completed ends here: a strip of one frame.
    void finish() override {}

    // Whether the first frame's image is complete.
    bool holdsFrame() const { return held_; }

private:
    CreateImage createImage_;
    std::optional<FrameStore> frames_;
    bool created_ = false, held_ = false;
};

// Stops the host's open once the store holds its frame, by the module's own
// cancel, and keeps a person's cancel working beside it; for as long as it
// lives. No progress is drawn: one cell of many would stop the bar short.
class StopAfterFirstFrame {
public:
    StopAfterFirstFrame(host::Host& host, const FirstFrameStore& store);
    ~StopAfterFirstFrame();
    StopAfterFirstFrame(const StopAfterFirstFrame&) = delete;
    StopAfterFirstFrame& operator=(const StopAfterFirstFrame&) = delete;

private:
    host::Host& host_;
    std::function<bool()> cancel_;
    std::function<void(int32_t, int32_t)> progress_;
};

}  // namespace reelhost
