// reelhost info: what the module describes for a strip, from an open that stops
// before the first pixel.
#include "command_error.h"
#include "commands.h"
#include "layout_fields.h"
#include "result_names.h"

namespace reelhost {

// Everything printed is read before the first write to out: the size, mode and resolution from the
// document, the grid and cell lines from its decoded layout record. A failure therefore leaves no
// half-printed description.
void describeStrip(host::Host& host, const std::string& strip, std::ostream& out) {
    host::Document doc;
    requireSuccess(host.describe(strip, doc), "cannot describe " + strip, strip);
    // A success code alone does not prove that a record was left, and the optional is dereferenced
    // next.
    if (!doc.documentInfo) throw CommandError("cannot describe " + strip + ": the module left no layout record");
    StripLayout layout = decodeLayout(*doc.documentInfo);
    // frameHeight does not count the leading rows: 240 with 8 leading rows makes a cell of 248.
    int cellHeight = layout.frameHeight + layout.leadingRows;
    // Widened before multiplying, so the product is formed in 64 bits; 3 rows x 4 columns with 10
    // frames reports 2 blank cells.
    int64_t cells = int64_t(layout.gridRows) * layout.gridColumns;

    out << "strip       " << strip << "\n";
    out << "image       " << doc.cols << " x " << doc.rows << " pixels, mode " << doc.colorMode << ", "
        << doc.planeCount << " planes of " << doc.bitDepth << " bits, " << host::fixedToDouble(doc.resolutionH)
        << " x " << host::fixedToDouble(doc.resolutionV) << " resolution\n";
    out << "grid        " << layout.gridRows << " rows x " << layout.gridColumns << " columns of cells, gap "
        << layout.columnGap << "\n";
    out << "cell        " << layout.frameWidth << " x " << cellHeight << " (frame " << layout.frameWidth << " x "
        << layout.frameHeight << ", " << layout.leadingRows << " leading rows)\n";
    out << "frames      " << layout.frameCount << " (" << cells - layout.frameCount << " blank cells)\n";
    out << "layout record (native byte order, as the host keeps it):\n";
    writeLayoutLines(out, *doc.documentInfo, "  ");
}

}  // namespace reelhost
