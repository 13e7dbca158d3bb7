// The file calls of reelhost whose form differs between systems. Every name
// is UTF-8; under Windows the wide calls carry it, so that any name round-trips.
#pragma once

#include <cstdio>
#include <string>

namespace reelhost {

// fopen with mode "rb" or "wb"; null on failure, with the system's reason.
std::FILE* openStdioFile(const std::string& path, const char* mode, std::string& reason);
// Creates an empty file that did not exist, for this run alone. False when
// the name is taken; throws host::HostError with the reason on any other failure.
bool createNewFile(const std::string& path);
// Renames from over to, replacing it; throws host::HostError naming both.
void replaceFile(const std::string& from, const std::string& to);
// Whether the folder lists the name, whatever it names: under wine the file
// calls fail on a named pipe as on a missing file, and only the listing tells.
bool nameListed(const std::string& path);
// Removes a file, if it is there; also from the cancel thread, while the file
// is still open for writing.
void removeFile(const std::string& path);

}  // namespace reelhost
