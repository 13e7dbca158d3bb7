/*
 * Follows a save from its start call to its last continue call, then checks the output file's
 * length and trailer. A successful start on an empty output file arms the watch and copies the
 * record. Any step other than continuing the write, or any change beyond faults, drops it.
 */
#include "save_watch.h"

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "invariant.h"
#include "strip_builder.h"
#include "strip_record.h"

namespace {
constexpr int16_t SelectorWriteStart = 14, SelectorWriteContinue = 15;

// The -1 of a failed fstat is not 0, so afterCall does not arm the watch on it.
int64_t fileBytes(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

void checkSavedFile(int fd, const std::array<uint8_t, 36>& record) {
    const strip::Trailer t = trailerFromRecord(record);
    const int64_t expected = t.frameCount * strip::cellBytes(t) + int64_t(t.frameWidth) * 64;
    const int64_t length = fileBytes(fd);
    if (length != expected)
        fail("a save reported done holds " + std::to_string(length) + " bytes instead of " + std::to_string(expected));
    uint8_t last36[36];
    require(pread(fd, last36, sizeof last36, static_cast<off_t>(length - 36)) == 36, "the harness cannot read the saved file");
    const auto trailer = strip::encodeTrailer(t);
    require(std::memcmp(last36, trailer.data(), sizeof last36) == 0, "a save reported done ends in another trailer record");
}
}  // namespace

void SaveWatch::beforeStep(const Step& step) {
    const bool onlyWrites = step.selector == SelectorWriteContinue || step.selector == CodeWriteLoop;
    // A start step clears the watch here as well, and afterCall then decides afresh.
    if ((step.changes & ~ChangeFaults) != 0 || !onlyWrites) watching_ = false;
}

void SaveWatch::afterCall(const SequenceHost& host, const CallOutcome& call, int outputFile) {
    const int16_t selector = static_cast<int16_t>(call.selectorSlot);
    if (selector == SelectorWriteStart) {
        watching_ = call.result == 0 && call.pixelsAfter != nullptr && host.params().fileHandle == outputFile &&
                    fileBytes(outputFile) == 0 && lseek(outputFile, 0, SEEK_CUR) == 0;
        if (watching_) std::memcpy(record_.data(), *call.recordAfter, record_.size());
        return;
    }
    // A failed continue call, or one that leaves pixel data set, keeps the watch armed, so a later
    // call can still complete the save.
    if (!watching_ || selector != SelectorWriteContinue || call.result != 0 || call.pixelsAfter != nullptr) return;
    watching_ = false;
    checkSavedFile(outputFile, record_);
}
