/*
 * Judges a strip file or a save record by running the module's plan over its layout. For a file it
 * measures the length, reads the trailer from the end, derives the grid and plans; what cannot be
 * used throws, while a length that differs from the plan's comes back as a warning beside the
 * plan. No pixels are read.
 */
#include "strip_check.h"

#include <cerrno>
#include <cstdio>

#include "host_error.h"
#include "record_plan.h"
#include "stdio_file.h"
#include "system.h"

namespace reelhost {

namespace {

// Gives -1 when the seek or the tell fails, and leaves the file positioned at its end.
int64_t tellEnd(std::FILE* file) { return host::seekStdioFile(file, 0, SEEK_END) ? host::tellStdioFile(file) : -1; }

// Needs a length of at least TrailerRecordBytes, or the seek would aim before the start; a short
// read counts as failure.
bool readLast(std::FILE* file, int64_t length, uint8_t* bytes) {
    if (!host::seekStdioFile(file, length - TrailerRecordBytes, SEEK_SET)) return false;
    return std::fread(bytes, 1, TrailerRecordBytes, file) == size_t(TrailerRecordBytes);
}

// The shift rounds down: 2147483648 bytes, the first length refused, shows as 2048 MiB.
std::string mebibytes(int64_t bytes) { return std::to_string(bytes) + " bytes (" + std::to_string(bytes >> 20) + " MiB)"; }

}  // namespace

CheckedStrip checkStripFile(const std::string& path) {
    StdioFile file(path, "rb");
    errno = 0;
    const int64_t length = tellEnd(file.get());
    if (length < 0) throw host::HostError("its length cannot be found: " + host::runtimeErrorText(errno));
    if (length == 0) throw host::HostError("the file is empty, where a strip ends in a 36-byte trailer");
    if (length < TrailerRecordBytes)
        throw host::HostError("the file is " + std::to_string(length) +
                              " bytes long, shorter than the 36-byte trailer a strip ends in");
    // The module positions the file with signed 32-bit offsets.
    if (length > INT32_MAX)
        throw host::HostError("the file is " + mebibytes(length) + " long: a strip has at most " +
                              std::to_string(INT32_MAX) + " bytes");
    uint8_t trailer[TrailerRecordBytes];
    errno = 0;
    if (!readLast(file.get(), length, trailer))
        throw host::HostError("its trailer cannot be read: " + host::runtimeErrorText(errno));

    StripLayout layout = recordOfTrailer(trailer);
    deriveGrid(&layout);  // the grid an open lays out, whatever the trailer stored
    CheckedStrip checked{host::planOf(layout), {}};
    // Only a strip that could be written has a length the plan gives.
    if (checked.plan.fileBytes != 0 && checked.plan.fileBytes != length)
        checked.warning = path + " is " + std::to_string(length) + " bytes long, but its trailer describes " +
                          std::to_string(checked.plan.frameCount) + (checked.plan.frameCount == 1 ? " frame in " : " frames in ") +
                          std::to_string(checked.plan.fileBytes) +
                          " bytes: the file was cut or extended, and its frames may lie shifted";
    return checked;
}

// Unlike a file's trailer, the record is planned as it stands, with no grid derived first.
StripPlan checkSaveRecord(const StripLayout& record, const std::string& source) {
    return host::planOf(record, true, source);
}

}  // namespace reelhost
