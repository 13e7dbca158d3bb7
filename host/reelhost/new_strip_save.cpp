/*
 * Builds a document whose size comes from the frame feed and whose record is the layout, then has
 * the host save it into the target's path.
 */
#include "new_strip_save.h"

#include "result_names.h"

namespace reelhost {

void saveNewStrip(host::Host& host, const StripLayout& layout, const FrameFeed::OpenFrame& openFrame,
                  bool framesHoldLeadingRows, std::array<uint8_t, 4> leadingColour, StripTarget& target,
                  const std::string& strip) {
    FrameFeed feed(layout, openFrame, framesHoldLeadingRows, leadingColour);
    host::Document doc;
    // The casts narrow to 16 bits, so the layout must describe an image of at most 32767 pixels a
    // side.
    doc.cols = int16_t(feed.shape().cols);
    doc.rows = int16_t(feed.shape().rows);
    doc.documentInfo = layout;
    requireSuccess(host.save(doc, feed, target.path()), host, feed.plan(), strip);
    target.commit();
}

}  // namespace reelhost
