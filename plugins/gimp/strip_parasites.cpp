/*
 * Keeps the layout record in an image parasite as the struct's raw bytes, and marks a frames image
 * with a second parasite. Loading attaches them and exporting reads them back. Only the presence
 * of the second one matters; its text is not read.
 */
#include "strip_parasites.h"

#include <libgimp/gimp.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "host_error.h"

namespace gimpplugin {

static_assert(std::is_trivially_copyable_v<StripLayout>, "the parasite holds the record's bytes as they are");

namespace {

// The note's text says what it means to a person who lists the parasites.
constexpr char FramesNote[] = "the layers are the strip's frames, frame 0 at the bottom";

void attach(gint32 image, const char* name, const void* data, size_t size) {
    GimpParasite* parasite = gimp_parasite_new(name, GIMP_PARASITE_PERSISTENT, guint32(size), data);
    const gboolean attached = gimp_image_attach_parasite(image, parasite);
    // The image keeps its own copy, so this one is freed whether or not attaching worked, ahead of
    // the throw.
    gimp_parasite_free(parasite);
    if (!attached) throw host::HostError(std::string("GIMP did not attach the parasite ") + name);
}

}  // namespace

void attachLayout(gint32 image, const StripLayout& record, bool holdsFrames) {
    attach(image, LayoutParasite, &record, sizeof record);
    // The size leaves out the text's terminating zero.
    if (holdsFrames) attach(image, FramesParasite, FramesNote, sizeof FramesNote - 1);
}

std::optional<StripLayout> layoutOf(gint32 image) {
    GimpParasite* parasite = gimp_image_get_parasite(image, LayoutParasite);
    if (!parasite) return std::nullopt;
    const glong size = gimp_parasite_data_size(parasite);
    StripLayout record;
    // Copied only when the size matches exactly; the parasite is then freed before a wrong size
    // throws, so neither path leaks it.
    if (size == glong(sizeof record)) std::memcpy(&record, gimp_parasite_data(parasite), sizeof record);
    gimp_parasite_free(parasite);
    if (size != glong(sizeof record))
        throw host::HostError(std::string("the image's parasite ") + LayoutParasite + " holds " +
                              std::to_string(size) + " bytes, not the layout record's " +
                              std::to_string(sizeof record));
    return record;
}

bool holdsFrames(gint32 image) {
    GimpParasite* parasite = gimp_image_get_parasite(image, FramesParasite);
    if (parasite) gimp_parasite_free(parasite);
    // The freed pointer is only compared with null, not read.
    return parasite != nullptr;
}

}  // namespace gimpplugin
