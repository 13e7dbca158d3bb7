/*
 * Sorts what a path names into a FileKind and turns each kind but a regular file into a message
 * for the user. The checks query the file system afresh each time and keep no state.
 */
#include "input_file.h"

#include <cerrno>
#include <filesystem>

#include "host_error.h"
#include "program_kind.h"
#include "system.h"

namespace reelhost {

FileKind fileKind(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error code status does not throw; a failure shows in the type instead.
    std::error_code error;
    switch (fs::status(fs::u8path(path), error).type()) {
    case fs::file_type::regular: return FileKind::Regular;
    case fs::file_type::directory: return FileKind::Folder;
    case fs::file_type::fifo: return FileKind::Pipe;
    // Natively a name not found is missing, also a dangling link's; under wine
    // a named pipe or a device is not found but listed.
    case fs::file_type::not_found: return !NativeProgram && nameListed(path) ? FileKind::Other : FileKind::Missing;
    // The status query failed for a reason other than a missing name. A link to itself ends here:
    // it is listed, so it becomes Other, and linkLoops then explains it.
    case fs::file_type::none: return nameListed(path) ? FileKind::Other : FileKind::Missing;
    default: return FileKind::Other;
    }
}

namespace {

// Asks for the status again because fileKind returns only the kind and drops the error code.
bool linkLoops(const std::string& path) {
    std::error_code error;
    (void)std::filesystem::status(std::filesystem::u8path(path), error);
    return error == std::errc::too_many_symbolic_link_levels;
}

}  // namespace

std::string inputFileProblem(const std::string& path) {
    switch (fileKind(path)) {
    case FileKind::Regular: return "";
    case FileKind::Missing: return path + " does not exist";
    case FileKind::Folder: return path + " is a folder, not a file";
    case FileKind::Pipe:
        return path + " is a named pipe; reelhost reads its inputs from files it can seek in: write the data to a file first";
    case FileKind::Other: break;
    }
    if (linkLoops(path)) return path + " is a symbolic link that leads back round to itself";
    return path + " is not a file that reelhost can read (a named pipe or a device?): write the data to a file first";
}

void requireInputFile(const std::string& path) {
    const std::string problem = inputFileProblem(path);
    if (problem.empty()) return;
    // Noted before the throw, so the system's reason is in place when a caller catches the error.
    if (fileKind(path) == FileKind::Missing) host::noteSystemFailure(ENOENT);
    throw host::HostError(problem);
}

}  // namespace reelhost
