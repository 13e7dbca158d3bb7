// Writes the seed corpora of the fuzz targets: DIR/open and DIR/save, a few
// small sound strips each, in the form the target takes, with no faults; and
// DIR/sequence, a whole open, a whole save, and an open followed by the save
// of its document, for every strip the sequence target knows.
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sequence_steps.h"
#include "sequence_strips.h"
#include "strip_builder.h"

namespace fs = std::filesystem;

namespace {

struct Seed {
    const char* name;
    strip::Trailer trailer;
    bool stretched;  // too large for an input: only the head of frame 0 and the record
};

// An open's input: no faults, the stretch byte, then the file.
std::vector<uint8_t> openInput(const Seed& seed, const fs::path& scratch) {
    std::vector<uint8_t> input = {0, 0, 0, uint8_t(seed.stretched ? 1 : 0)};
    if (seed.stretched) {
        const auto frame = strip::cellContent(seed.trailer, 0);
        input.insert(input.end(), frame.begin(), frame.begin() + 1024);
        const auto record = strip::encodeTrailer(seed.trailer);
        input.insert(input.end(), record.begin(), record.end());
    } else {
        strip::writeStrip(scratch.string(), seed.trailer);
        const auto file = strip::readFile(scratch.string());
        input.insert(input.end(), file.begin(), file.end());
    }
    return input;
}

// A save's input: the record an open of the strip leaves, the grid image, no
// flags and no faults.
std::vector<uint8_t> saveInput(const Seed& seed) {
    const strip::Grid g = strip::expectedGrid(seed.trailer);
    const auto record = strip::layoutRecord(seed.trailer, int16_t(g.rows), int16_t(g.columns));
    const int16_t image[5] = {int16_t(g.imageRows), int16_t(g.imageCols), 3, 8, 4};
    std::vector<uint8_t> input(record.begin(), record.end());
    input.resize(input.size() + sizeof image + 4, 0);
    std::memcpy(input.data() + record.size(), image, sizeof image);
    return input;
}

Step call(uint8_t selector) {
    Step s;
    s.selector = selector;
    return s;
}

// The open as the editor runs it: the host's fields as a fresh block has them.
std::vector<Step> openSteps() { return {call(1), call(2), call(CodeReadLoop), call(4)}; }

// The save as the editor runs it, into the output file, the first step giving
// what the save needs: the image of the record's grid, and the record itself
// unless the document already has one.
std::vector<Step> saveSteps(bool documentHasRecord) {
    std::vector<Step> steps;
    for (uint8_t selector = 5; selector <= 14; ++selector) steps.push_back(call(selector));
    steps.push_back(call(CodeWriteLoop));
    steps.push_back(call(16));
    Step& first = steps.front();
    first.changes = ChangeFile | ChangeImage;
    first.file = FileOutput;
    first.image = ImageOfRecord;
    if (documentHasRecord) {
        first.changes |= ChangeHandles;
        first.handles = EmptySlot;  // a new operation
    } else {
        first.changes |= ChangeRecord;
        first.record = RecordSound;
    }
    return steps;
}

void writeSequenceSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    for (size_t i = 0; i < sequenceStrips().size(); ++i) {
        const uint8_t strip = static_cast<uint8_t>(i);
        std::vector<Step> openSave = openSteps();
        const std::vector<Step> save = saveSteps(true);
        openSave.insert(openSave.end(), save.begin(), save.end());
        const std::string n = std::to_string(i);
        strip::writeBytes((dir / ("open-" + n)).string(), encodeSteps(strip, openSteps()));
        strip::writeBytes((dir / ("save-" + n)).string(), encodeSteps(strip, saveSteps(false)));
        strip::writeBytes((dir / ("open-save-" + n)).string(), encodeSteps(strip, openSave));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    const Seed seeds[] = {
        {"one-1x1", strip::trailer(1, 1, 1), false},
        {"three-2x2-leading", strip::trailer(3, 2, 2, 1), false},
        {"narrow-two-columns", strip::trailer(2, 4, 16000), true},  // 4 wide, 2 grid columns of 1
        {"blank-cell", strip::trailer(5, 10, 7000), true},          // 2 grid columns of 3, one cell blank
    };
    fs::create_directories(dir / "open");
    fs::create_directories(dir / "save");
    for (const Seed& seed : seeds) {
        strip::writeBytes((dir / "open" / seed.name).string(), openInput(seed, dir / "strip.tmp"));
        strip::writeBytes((dir / "save" / seed.name).string(), saveInput(seed));
    }
    fs::remove(dir / "strip.tmp");
    writeSequenceSeeds(dir / "sequence");
    return 0;
}
