/*
 * Takes pieces until one frame's image is complete, then has the host's open stop. put passes each
 * piece to the frames store, whose callback sets created_ when it makes the image.
 * StopAfterFirstFrame makes the host's cancelRequested answer true once holdsFrame does.
 */
#include "first_frame_store.h"

#include "cell_pieces.h"
#include "host_error.h"

namespace reelhost {

void FirstFrameStore::begin(const host::Document& doc) {
    if (!doc.documentInfo) throw host::HostError("the module described the image without its layout record");
    frames_.emplace(*doc.documentInfo, true, [this](int32_t) {
        created_ = true;
        return createImage_(frames_->frameShape());
    });
    frames_->begin(doc);
}

bool FirstFrameStore::put(const host::Piece& piece, std::string* why) {
    if (held_) {
        *why = "the module delivered the area " + host::areaText(areaOf(piece)) + " after the host had asked it to stop";
        return false;
    }
    if (!frames_->put(piece, why)) return false;
    held_ = created_;  // the frames store completes a frame's image within the put of its cell
    return true;
}

// The callbacks are copied before they are replaced, and the destructor puts the copies back, so
// host and store must outlive this object.
StopAfterFirstFrame::StopAfterFirstFrame(host::Host& host, const FirstFrameStore& store)
    : host_(host), cancel_(host.cancelRequested), progress_(host.onProgress) {
    host_.cancelRequested = [this, &store] { return store.holdsFrame() || (cancel_ && cancel_()); };
    host_.onProgress = nullptr;
}

StopAfterFirstFrame::~StopAfterFirstFrame() {
    host_.cancelRequested = cancel_;
    host_.onProgress = progress_;
}

}  // namespace reelhost
