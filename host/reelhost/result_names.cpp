/*
 * Turns the module's result codes into sentences and throws them as HostError. A description
 * prefers the system's own reason for a failed file call, then the table of known codes, then the
 * bare number. The overloads that take a host and a plan handle a refused buffer first and pass
 * everything else to the plain ones.
 */
#include "result_names.h"

#include "host_error.h"
#include "hostkit_test_hooks.h"
#include "shell/result_codes.h"
#include "test_hooks.h"

namespace reelhost {

namespace {

struct KnownResult {
    int16_t code;
    const char* name;
    const char* meaning;
};

// Searched from the top for an equal code; a code without an entry is reported by its number.
constexpr KnownResult KnownResults[] = {
    {ResultGeometryChanged, "ResultGeometryChanged", "the image no longer fits the strip's layout"},
    {ErrShortRead, "ErrShortRead", "a read came up short"},
    {ErrShortWrite, "ErrShortWrite", "a write came up short"},
    {ErrNoMemory, "ErrNoMemory", "the host could not lend the memory the module asked for"},
    {ErrCancelled, "ErrCancelled", "cancelled"},
    {ErrBadParameters, "ErrBadParameters", "the module refused the request"},
    {ErrCannotRead, "ErrCannotRead", "not a strip, or its trailer or a frame cannot be read"},
    {HostkitIoError, "HostkitIoError", "the support library's file call failed"},
    {HostkitEndOfFile, "HostkitEndOfFile", "the file ended early"},
    {HostkitBadPosition, "HostkitBadPosition", "the file cannot be positioned there"},
};

}  // namespace

std::string describeResult(int16_t code, const std::string& file) {
    int32_t wasWrite = 0;
    const int32_t systemCode = code != 0 ? HostkitTakeSystemFailure(&wasWrite) : 0;
    // The system's reason needs a file to name: without one, the code falls through to the table
    // even when a system failure was recorded.
    if (systemCode != 0 && !file.empty())
        return (wasWrite ? "cannot write " : "cannot read ") + file + ": " + host::systemErrorText(systemCode);
    for (const KnownResult& known : KnownResults)
        if (known.code == code) return std::string(known.name) + " (" + std::to_string(code) + "): " + known.meaning;
    return "host code " + std::to_string(code);
}

void requireSuccess(int16_t code, const std::string& file) {
    if (code != 0) throw host::HostError(describeResult(code, file));
}

std::string describeResult(int16_t code, const host::Host& host, const StripPlan& plan, const std::string& file) {
    // ErrNoMemory without a recorded refusal has no size to tell, so it gets the general
    // description.
    if (code != ErrNoMemory || host.refusedBufferBytes <= 0) return describeResult(code, file);
    // The shift by 20 rounds down to whole MiB: 3000000 bytes are shown as 2 MiB.
    return "the module asked for a buffer of " + std::to_string(host.refusedBufferBytes) + " bytes (" +
           std::to_string(host.refusedBufferBytes >> 20) + " MiB) for cells of " + std::to_string(plan.frameWidth) +
           " x " + std::to_string(plan.cellHeight) + " pixels, more memory than this process could get in one piece";
}

// The description is built only on failure, so a successful step does not query the support
// library.
void requireSuccess(int16_t code, const host::Host& host, const StripPlan& plan, const std::string& file) {
    if (code != 0) throw host::HostError(describeResult(code, host, plan, file));
}

}  // namespace reelhost
