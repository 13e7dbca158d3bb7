// Whole operations as the editor runs them: open, describe and save.
#include <cstring>

#include "host_impl.h"

namespace host {

namespace {

// Bounds the continue loops of open and save, so a module that never sets pixelData to null ends
// in a HostError instead of a hang.
constexpr long MaxContinueCalls = 100000000;

void describeFromParams(const HostParams& p, Document& doc) {
    doc.colorMode = p.colorMode;
    doc.bitDepth = p.bitDepth;
    doc.planeCount = p.planeCount;
    doc.rows = p.imageRows;
    doc.cols = p.imageCols;
    doc.resolutionH = p.resolutionH;
    doc.resolutionV = p.resolutionV;
}

// Copies the record out of the handle's block, so the document does not depend on that block
// later. A null handle means the document has no record.
std::optional<StripLayout> recordOf(Handle handle) {
    if (!handle) return std::nullopt;
    StripLayout record;
    std::memcpy(&record, *handle, sizeof record);
    return record;
}

}  // namespace

// Prepare and start: the image description, before any pixel.
int16_t Host::startRead(const std::string& path, Document& doc) {
    // Whatever the result, the file stays open and the read unfinished: the caller must run
    // SelReadFinish and closeFile. doc is filled only when both selectors return 0.
    beginOperation();
    openFile(path, false);
    int16_t result = call(SelReadPrepare);
    if (result == 0) result = call(SelReadStart);
    if (result == 0) {
        describeFromParams(*params_, doc);
        doc.documentInfo = recordOf(params_->documentInfo);
    }
    return result;
}

int16_t Host::describe(const std::string& path, Document& doc) {
    const int16_t result = startRead(path, doc);
    // The finish selector runs after a failed start too, and its own result is dropped in favour
    // of the first one.
    call(SelReadFinish);
    closeFile();
    return result;
}

void Host::stop(int32_t finishSelector) {
    call(finishSelector);
    closeFile();
}

int16_t Host::open(const std::string& path, Document& doc) {
    WholeImage store(doc);
    return open(path, doc, store);
}

int16_t Host::open(const std::string& path, Document& doc, ImageStore& store) {
    int16_t result = startRead(path, doc);
    try {
        if (result == 0) {
            // Checked before store.begin, so no store is set up for an image of another format or
            // a negative size.
            if (doc.rows < 0 || doc.cols < 0 || doc.planeCount != 4 || doc.bitDepth != 8)
                throw HostError("the module described an image of " + std::to_string(doc.cols) + " x " +
                                std::to_string(doc.rows) + " pixels with " + std::to_string(doc.planeCount) +
                                " planes of " + std::to_string(doc.bitDepth) +
                                " bits; this host holds 4 planes of 8 bits");
            store.begin(doc);
        }
        // The first pass has nothing to take, so two pieces need three continue calls: the first
        // two each deliver a piece, and the third sets pixelData to null. A nonzero result ends
        // the loop without taking what is in the buffer.
        for (long calls = 0; result == 0 && params_->pixelData != nullptr; ++calls) {
            // The piece named by the previous step is in the buffer now.
            std::string why;
            if (calls > 0 && !takePiece(store, &why)) throw HostError(why);
            if (calls == MaxContinueCalls) throw HostError("the module never finished the image");
            result = call(SelReadContinue);
        }
    } catch (...) {
        doc.documentInfo.reset();
        stop(SelReadFinish);
        throw;
    }
    call(SelReadFinish);
    closeFile();
    if (result != 0) {
        doc.documentInfo.reset();
        return result;
    }
    doc.cellPitch = impl_->receivedPitch;
    // The module is finished and the file closed by now, so a store that fails here needs no stop,
    // only the record dropped.
    try {
        store.finish();  // the last grid row goes out only now
    } catch (...) {
        doc.documentInfo.reset();
        throw;
    }
    return result;
}

int16_t Host::save(const Document& doc, const std::string& path) {
    WholeImageFeed feed(doc);
    return save(doc, feed, path);
}

int16_t Host::save(const Document& doc, ImageFeed& feed, const std::string& path) {
    beginOperation();
    openFile(path, true);
    // Set after beginOperation, which prepares the block for a new operation, and before the first
    // selector, so the module finds the image described from its first call.
    params_->colorMode = doc.colorMode;
    params_->bitDepth = doc.bitDepth;
    params_->planeCount = doc.planeCount;
    params_->imageRows = doc.rows;
    params_->imageCols = doc.cols;
    params_->resolutionH = doc.resolutionH;
    params_->resolutionV = doc.resolutionV;
    if (doc.documentInfo) {
        params_->documentInfo = newHandle(sizeof(StripLayout));
        std::memcpy(*params_->documentInfo, &*doc.documentInfo, sizeof(StripLayout));
    }
    int16_t result = 0;
    // Relies on the selectors before SelWriteStart being numbered consecutively; the first nonzero
    // result skips the rest. Up to here a failure only closes the file, without SelWriteFinish.
    for (int32_t selector = SelSaveCheckPrepare; result == 0 && selector < SelWriteStart; ++selector)
        result = call(selector);
    if (result != 0) {
        closeFile();
        return result;
    }
    // From its start on, a write ends with WriteFinish, which frees what the start obtained.
    try {
        result = call(SelWriteStart);
        // The feed begins only once the module has asked for pixels, so a refused start never
        // touches it.
        if (result == 0 && params_->pixelData != nullptr) feed.begin(doc);
        // Unlike in open, the band is supplied before the call that consumes it: start names the
        // first band, each continue call takes it and names the next, so two bands need two calls.
        for (long calls = 0; result == 0 && params_->pixelData != nullptr; ++calls) {
            std::string why;
            if (!givePiece(feed, &why)) throw HostError(why);
            if (calls == MaxContinueCalls) throw HostError("the module never finished the file");
            result = call(SelWriteContinue);
        }
    } catch (...) {
        stop(SelWriteFinish);
        throw;
    }
    // Runs after a nonzero result as well, including one from SelWriteStart itself; the result
    // returned is still the earlier one.
    call(SelWriteFinish);
    closeFile();
    return result;
}

}  // namespace host
