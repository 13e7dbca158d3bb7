// The images that `reelhost pack` takes, in frame order: files as given, the
// images of a directory, or the files of a numbered pattern.
#pragma once

#include <string>
#include <vector>

namespace reelhost {

// Each argument in turn: a directory gives its .png and .pam files, names with
// numbers in numeric order (frame_9 before frame_10); an argument with one %d
// conversion (%d, %4d, %04d) gives the numbered files from the first that
// exists among 0 to 4 up to the first missing number, as ffmpeg reads them;
// anything else is one file. Throws host::HostError for a directory without
// images, a pattern that matches nothing or that is not one integer conversion.
std::vector<std::string> expandFrameArguments(const std::vector<std::string>& arguments);

// folder/name, joined with '/', which Windows takes too, so that printed
// paths can be pasted into a shell.
std::string inFolder(const std::string& folder, const std::string& name);

// A .png or .pam name, in any case: what a folder of frames holds.
bool isFrameImage(const std::string& name);

// "frame_%04d" and the like: the name of the numbered file, or false when the
// text holds no conversion. Throws host::HostError when it holds a conversion
// other than a single %d with an optional 0 flag and width.
bool numberedName(const std::string& pattern, int number, std::string* name);

}  // namespace reelhost
