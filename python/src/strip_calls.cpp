/*
 * Runs the strip operations over plain memory: checks come first, then a store or feed is laid
 * over the caller's pixels, then the host does the work and its result code is turned into an
 * exception. The two reads rely on the Description that describe() gave for the same strip, since
 * its plan sizes the caller's buffer and places the cells in it. The image calls pass file paths
 * on to reelhost's own functions.
 */
#include "strip_calls.h"

#include <memory>
#include <sstream>

#include "array_rows.h"
#include "commands.h"
#include "frame_store.h"
#include "host_error.h"
#include "image_window.h"
#include "input_file.h"
#include "new_strip_save.h"
#include "pack_layout.h"
#include "pending_file.h"
#include "result_names.h"
#include "strip_check.h"
#include "strip_opening.h"

using namespace reelhost;

namespace reelpy {

namespace {

host::ImageShape shapeOf(int32_t rows, int32_t cols) {
    host::ImageShape shape;
    shape.rows = rows;
    shape.cols = cols;
    return shape;
}

}  // namespace

Description describe(host::Host& host, const std::string& strip) {
    requireInputFile(strip);
    std::ostringstream warnings;  // the warning goes to Python's, from checked.warning
    const CheckedStrip checked = checkStripToOpen(strip, warnings);
    host::Document doc;
    // The outcome is judged with the earlier check's findings, so checkStripToOpen has to run
    // before the host is asked.
    const StripLayout layout = requireOpened(host.describe(strip, doc), host, checked, strip, doc);
    return Description{layout, checked.plan, checked.warning};
}

void readFrames(host::Host& host, const std::string& strip, const Description& described, uint8_t* cells) {
    const StripPlan& plan = described.plan;
    FrameStore store(described.layout, true, [&](int32_t k) {
        // Each cell gets a sink of its own at its place in the buffer. The product is taken in
        // size_t because it can pass the int32_t range: cell 300 of 8,000,000 bytes each starts at
        // byte 2,400,000,000.
        return std::make_unique<ArrayRowSink>(cells + size_t(k) * size_t(plan.cellBytes),
                                              shapeOf(plan.cellHeight, plan.frameWidth));
    });
    host::Document doc;
    requireSuccess(host.open(strip, doc, store), host, plan, strip);
}

void readGrid(host::Host& host, const std::string& strip, const Description& described, uint8_t* image) {
    ArrayRowSink rows(image, shapeOf(described.plan.imageRows, described.plan.imageCols));
    host::WindowStore store(rows);
    host::Document doc;
    requireSuccess(host.open(strip, doc, store), host, described.plan, strip);
}

void writeFrames(host::Host& host, const std::string& strip, const Cells& cells, std::optional<int32_t> leadingRows,
                 const std::optional<StripLayout>& record) {
    checkFrameCount(cells.count);
    // The count and sides are checked while still int64_t, before they are narrowed and multiplied
    // below.
    host::checkImageSides("each frame", cells.cols, cells.rows);
    const StripLayout given = record ? *record : StripLayout{};
    NewStrip s;
    s.frameCount = cells.count;
    s.frameWidth = cells.cols;
    // A leadingRows from the caller wins over the record's, even when it is 0; with neither, the
    // zeroed record gives 0. The rest of the cell is the frame: 7 rows with 2 leading leave a
    // frameHeight of 5.
    s.leadingRows = leadingRows ? *leadingRows : given.leadingRows;
    s.frameHeight = int64_t(cells.rows) - s.leadingRows;
    s.fields = fieldsOf(given);
    const host::ImageShape cell = shapeOf(int32_t(cells.rows), int32_t(cells.cols));
    // With 7 rows of 5 four-byte pixels a cell is 140 bytes, so cell 2 starts at byte 280.
    const size_t cellBytes = size_t(cells.rows) * cell.rowBytes();
    StripTarget target(strip, nullptr);  // a file, whatever its name
    saveNewStrip(
        host, newStripLayout(s),
        [&](int32_t k) { return std::make_unique<ArrayRowSource>(cells.bytes + size_t(k) * cellBytes, cell); }, true,
        {}, target, strip);
}

void writeGrid(host::Host& host, const std::string& strip, const uint8_t* image, int64_t rows, int64_t cols,
               const StripLayout& record) {
    // Must precede the int16_t casts below: 40000 rows would otherwise become -25536.
    host::checkImageSides("the grid", cols, rows);
    // A refused record ends the call here, before an output is added.
    const StripPlan plan = checkSaveRecord(record, "the layout record");
    host::Document doc;
    doc.rows = int16_t(rows);
    doc.cols = int16_t(cols);
    doc.documentInfo = record;
    ArrayRowSource source(image, shapeOf(int32_t(rows), int32_t(cols)));
    host::WindowFeed feed(source);
    PendingGroup outputs;
    const PendingFile& target = outputs.add(strip);
    requireSuccess(host.save(doc, feed, target.path()), host, plan, strip);
    // Reached only when the save succeeded; a throw from requireSuccess skips it, and the pending
    // output is not committed.
    outputs.commit();
}

// reelhost's report, for a person, goes nowhere.
void openImage(host::Host& host, const std::string& strip, const std::string& image) {
    requireInputFile(strip);
    std::ostringstream report;
    openStrip(host, OpenRequest{strip, image, "", ""}, report);
}

void saveImage(host::Host& host, const std::string& image, const std::string& strip) {
    // Here image is the input and strip the target, so only image has to exist beforehand.
    requireInputFile(image);
    std::ostringstream report;
    saveStrip(host, SaveRequest{image, "", strip}, report);
}

}  // namespace reelpy
