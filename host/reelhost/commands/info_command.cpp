// reelhost info: what the module describes for a strip, from an open that stops
// before the first pixel.
#include "commands.h"
#include "layout_fields.h"
#include "strip_opening.h"

namespace reelhost {

void describeStrip(host::Host& host, const std::string& strip, std::ostream& out) {
    // The warning about the file's length is a line of the description.
    const CheckedStrip checked = checkStripFile(strip);
    const StripPlan& plan = checked.plan;
    host::Document doc;
    const StripLayout layout = requireOpened(host.describe(strip, doc), host, checked, strip, doc);

    out << "strip       " << strip << "\n";
    if (checked.warning) out << "warning     " << *checked.warning << "\n";
    out << "image       " << doc.cols << " x " << doc.rows << " pixels, mode " << doc.colorMode << ", "
        << doc.planeCount << " planes of " << doc.bitDepth << " bits, " << host::fixedToDouble(doc.resolutionH)
        << " x " << host::fixedToDouble(doc.resolutionV) << " resolution\n";
    out << "grid        " << plan.gridRows << " rows x " << plan.gridColumns << " columns of cells, gap "
        << plan.columnGap << "\n";
    out << "cell        " << plan.frameWidth << " x " << plan.cellHeight << " (frame " << layout.frameWidth << " x "
        << layout.frameHeight << ", " << layout.leadingRows << " leading rows)\n";
    out << "frames      " << plan.frameCount << " (" << plan.cellCount - plan.frameCount
        << (plan.cellCount - plan.frameCount == 1 ? " blank cell)\n" : " blank cells)\n");
    out << "layout record (native byte order, as the host keeps it):\n";
    writeLayoutLines(out, *doc.documentInfo, "  ");
}

}  // namespace reelhost
