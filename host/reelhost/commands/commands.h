// The reelhost commands, each driving the module through a host::Host the way
// the editor would. They print what they did to out and throw host::HostError
// on failure with the reason in one sentence (the command line says what could
// not be done), having left no partial output file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host.h"
#include "program_kind.h"
#include "stdio_file.h"
#include "window_watcher.h"

namespace reelhost {

// Windows the module shows are closed by a watcher instead of waiting for a
// person: with shotDir, only after a script has taken a screenshot of each.
struct Headless {
    bool autoClose = false;
    std::string shotDir;
    bool enabled() const { return autoClose || !shotDir.empty(); }
    // Starts a watcher when enabled (creating shotDir first), and always natively, where
    // the windows are records that only a watcher keeps; leaves watcher empty otherwise.
    void watch(std::optional<host::WindowWatcher>& watcher) const {
        if (!enabled() && !NativeProgram) return;
        if (!shotDir.empty()) std::filesystem::create_directories(std::filesystem::u8path(shotDir));
        watcher.emplace(shotDir);
    }
};

void printModule(const host::Module& module, const std::string& path, std::ostream& out);

void showAbout(host::Host& host, const Headless& headless, std::ostream& out);

struct OpenRequest {
    std::string strip, image, sidecar;  // image: .png or .pam; sidecar empty: beside the image
    std::string format;                 // png or pam; empty: from the image's name
};
// A warning goes to err: the file's length is not the one its trailer describes.
void openStrip(host::Host& host, const OpenRequest& request, std::ostream& out, std::ostream& err = std::cerr);

void describeStrip(host::Host& host, const std::string& strip, std::ostream& out);

struct SaveRequest {
    std::string image, sidecar, strip;  // image: .png or .pam, or StandardInput; sidecar empty: beside the image
    Headless headless;                  // strip: a file, or StandardOutput
    std::FILE* standardInput = stdin;   // what StandardInput reads, in binary mode
    std::FILE* standardOutput = stdout;  // what StandardOutput writes, in binary mode
};
void saveStrip(host::Host& host, const SaveRequest& request, std::ostream& out, std::ostream& err = std::cerr);

// A new strip from images of one size, through the module's save as an editor
// saves a new document. Empty texts mean "not given".
struct PackRequest {
    std::vector<std::string> images;  // files, directories, patterns (frame_list.h); or StandardInput alone
    std::string strip;                // a file, or StandardOutput
    std::string fieldsFile;           // a sidecar, e.g. the one `frames` writes: uninterpreted fields, leading rows
    int leadingRows = -1;             // -1: none, or the fields file's
    std::string leadingColour;        // RRGGBBAA, plane 0 first; zero by default
    std::string formatWord, opaqueShort, tailBytes;  // 0x..., 0x..., 20 hex digits
    std::FILE* standardInput = stdin;    // what StandardInput reads, in binary mode
    std::FILE* standardOutput = stdout;  // what StandardOutput writes, in binary mode
};
void packStrip(host::Host& host, const PackRequest& request, std::ostream& out, std::ostream& err = std::cerr);

// Every frame of a strip as its own image in a new or empty folder, with the
// strip's layout record beside them (framesFieldsName) for a later pack; or,
// for the directory StandardOutput, as a stream of PAM images on standard
// output, with no layout record and no report.
struct FramesRequest {
    std::string strip, directory;
    std::string format;               // png or pam; empty: png in a folder, pam on standard output
    bool withoutLeadingRows = false;
    std::FILE* standardOutput = stdout;  // what StandardOutput writes, in binary mode
};
// Warns on err as openStrip does.
void writeFrames(host::Host& host, const FramesRequest& request, std::ostream& out, std::ostream& err = std::cerr);

constexpr const char* FramesFieldsName = "strip.reelpack";

// The first frame of a strip, whole cell, fitted into size x size pixels
// (aspect kept, never enlarged) by the area filter, as a PNG: a file
// manager's thumbnail. Only the trailer and the first cell are read. The
// image StandardOutput writes the PNG there, with no report.
struct ThumbnailRequest {
    std::string strip, image;
    int32_t size = 256;
    std::FILE* standardOutput = stdout;  // what StandardOutput writes, in binary mode
};
constexpr int32_t MaxThumbnailSize = 32767;  // the largest side an image of the module has
// Warns on err as openStrip does.
void writeThumbnail(host::Host& host, const ThumbnailRequest& request, std::ostream& out,
                    std::ostream& err = std::cerr);

}  // namespace reelhost
