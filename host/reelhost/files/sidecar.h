// The sidecar file beside a PNG: what the module left with the document on
// open, which a save must hand back. Image editors drop unknown PNG chunks, so
// this travels as a small text file of "key = value" lines (docs/reelhost.md).
#pragma once

#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "document.h"
#include "layout_fields.h"
#include "reelpack/host_interface.h"

namespace reelhost {

struct DocumentData {
    StripLayout documentInfo{};
    std::optional<std::array<Fixed16, 2>> cellPitch;  // vertical, horizontal; absent when none was exchanged

    bool operator==(const DocumentData& other) const {
        return documentInfo == other.documentInfo && cellPitch == other.cellPitch;
    }
};

std::string defaultSidecarPath(const std::string& pngPath);

void writeSidecar(std::ostream& out, const DocumentData& data);

// Writes the sidecar file at path; throws host::HostError naming it shownAs (a
// temporary file is named by its target) with the reason when it cannot.
void saveSidecar(const std::string& path, const std::string& shownAs, const DocumentData& data);

// name labels the messages: "name:line: reason". Throws host::HostError.
DocumentData parseSidecar(std::istream& in, const std::string& name);

// Empty when there is no file at path; throws host::HostError when it cannot be read or parsed.
std::optional<DocumentData> loadSidecar(const std::string& path);

}  // namespace reelhost
