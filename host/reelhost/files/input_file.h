// What a name given on the command line names, and the check of an input:
// CLI11's ExistingFile for any UTF-8 name, saying what is there instead when
// it is not a file. A named pipe is refused: the module reads a strip's
// trailer from its end first.
#pragma once

#include <string>

namespace reelhost {

enum class FileKind { Missing, Regular, Folder, Pipe, Other };

// Links followed: a dangling link is Missing. Under wine a named pipe or a
// device is Other.
FileKind fileKind(const std::string& path);
// Empty when path names a regular file (or a link to one); the reason otherwise.
std::string inputFileProblem(const std::string& path);
// The check of every host's inputs (reelhost's commands, the Python package,
// the GIMP plug-in): throws host::HostError with inputFileProblem's reason. A
// missing file is also noted as the system's failure (ENOENT), for the hosts
// that tell those apart.
void requireInputFile(const std::string& path);

}  // namespace reelhost
