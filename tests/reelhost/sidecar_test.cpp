/*
 * Checks the text form of DocumentData, mostly in memory: written turns a value into text and
 * parsed turns text back, so a round trip compares two values. Hand-written text covers the
 * spellings a reader must accept. Malformed text is made by editing the writer's own output one
 * place at a time, which ties those cases to its exact spacing and line order.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <sstream>

#include "host_error.h"
#include "layout_bytes.h"
#include "sidecar.h"
#include "strip_builder.h"

using reelhost::DocumentData;
using RecordBytes = std::array<uint8_t, sizeof(StripLayout)>;

namespace {

// Fills the whole record with one byte value and assigns no pitch, so the round trip also covers
// data whose cellPitch was left as constructed.
DocumentData withBytes(uint8_t fill) {
    RecordBytes bytes;
    bytes.fill(fill);
    DocumentData data;
    data.documentInfo = layoutOfBytes(bytes);
    return data;
}

DocumentData sampleData() {
    DocumentData data;
    // 300 frames fill 100 rows of 3 columns. The numbers must agree with the hand-written text in
    // ReadsTheDocumentedForm and with the strings that the malformed cases search for.
    data.documentInfo = openedLayout(strip::trailer(300, 320, 240), 100, 3);
    // 16.16 fixed point, vertical first: 240 is the frame height and 330 the width of 320 plus the
    // gap of 10. They are written as 0x00F00000 and 0x014A0000.
    data.cellPitch = {{240 << 16, 330 << 16}};
    return data;
}

std::string written(const DocumentData& data) {
    std::ostringstream out;
    reelhost::writeSidecar(out, data);
    return out.str();
}

DocumentData parsed(const std::string& text) {
    std::istringstream in(text);
    // The name stands for no file here; it is what the error messages must quote.
    return reelhost::parseSidecar(in, "grid.png.reelpack");
}

}  // namespace

// Every bit of every field must survive, sign bits and the bytes no one interprets included.
TEST(Sidecar, EveryRecordAndPitchRoundTrips) {
    RecordBytes countingBytes;
    // Neighbouring bytes differ, so swapped bytes or fields show, which the records filled with
    // one value cannot reveal. The count starts at 0x80, where the top bit is set, and wraps from
    // 0xFF to 0.
    std::iota(countingBytes.begin(), countingBytes.end(), uint8_t(0x80));
    DocumentData counting;
    counting.documentInfo = layoutOfBytes(countingBytes);
    DocumentData extremePitch = withBytes(0x7F);
    // The bit patterns 0x80000000 and 0xFFFFFFFF: a pitch that loses its sign or is clamped on the
    // way would not compare equal.
    extremePitch.cellPitch = {{INT32_MIN, -1}};
    DocumentData zeroPitch = withBytes(0x00);
    zeroPitch.cellPitch = {{0, 0}};

    for (const DocumentData& data : {sampleData(), withBytes(0x00), withBytes(0xFF), withBytes(0x80), counting,
                                     extremePitch, zeroPitch}) {
        std::string text = written(data);
        EXPECT_EQ(parsed(text), data) << text;
    }
}

// The documented form, written by hand as a person or another tool would.
TEST(Sidecar, ReadsTheDocumentedForm) {
    // The text departs from the writer's on purpose: keys in another order, uneven spaces, a CRLF
    // ending, lower-case hex and 0xF00000 without its leading zeros. It must still equal the same
    // data.
    DocumentData data = parsed(
        "# comment\n"
        "\n"
        "reelhost-sidecar = 1\n"
        "  tailBytes   =  F0 E1 D2 C3 B4 A5 96 87 78 69  \n"
        "magic=0x5471706B\n"
        "frameCount = 300\r\n"
        "formatWord = 0xa1b2c3d4\n"
        "frameWidth = 320\n"
        "frameHeight = 240\n"
        "leadingRows = 0\n"
        "opaqueShort = 0xBEEF\n"
        "columnGap = 10\n"
        "gridRows = 100\n"
        "gridColumns = 3\n"
        "cellPitch = 0xF00000 0x014A0000\n");
    EXPECT_EQ(data, sampleData());
}

TEST(Sidecar, MalformedFilesNameTheLineAndTheProblem) {
    const std::string good = written(sampleData());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        size_t at = text.find(from);
        // EXPECT rather than ASSERT, since ASSERT returns no value and this lambda must return
        // one. If the writer's spacing changes, the failure names the text sought, and replace
        // then throws out_of_range and ends the test.
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The numeric cases sit just past a limit: 32768 and -32769 for 16 bits, 2147483648 for signed
    // 32. 2712847316 is 0xA1B2C3D4 in decimal, the right value refused for its notation. A
    // repeated key is reported at the second line, 8, not at the first, 7.
    struct Case {
        std::string text, expected;
    } cases[] = {
        {replaced("frameWidth  = 320\n", ""), "'frameWidth' is missing"},
        {replaced("frameWidth  = 320\n", "frameWidth  = 320\nframeWidth = 321\n"), ":8: 'frameWidth' given twice"},
        {replaced("frameWidth  = 320", "frameWidht = 320"), ":7: unknown key 'frameWidht'"},
        {replaced("frameWidth  = 320", "frameWidth = 32768"), ":7: frameWidth: out of range"},
        {replaced("frameWidth  = 320", "frameWidth = -32769"), ":7: frameWidth: out of range"},
        {replaced("frameWidth  = 320", "frameWidth = 3 20"), ":7: frameWidth: expected a decimal number"},
        {replaced("frameCount  = 300", "frameCount = 2147483648"), "frameCount: out of range"},
        {replaced("frameWidth  = 320", "frameWidth ="), "frameWidth: expected a decimal number"},
        {replaced("formatWord  = 0xA1B2C3D4", "formatWord = 0x1A1B2C3D4"), "formatWord: expected 0x and at most 8"},
        {replaced("formatWord  = 0xA1B2C3D4", "formatWord = 2712847316"), "formatWord: expected 0x"},
        {replaced("opaqueShort = 0xBEEF", "opaqueShort = 0xBEEFF"), "opaqueShort: expected 0x and at most 4"},
        {replaced("F0 E1 D2 C3 B4 A5 96 87 78 69", "F0 E1 D2 C3 B4 A5 96 87 78"), "tailBytes: expected 10 hex pairs"},
        {replaced("F0 E1 D2 C3 B4 A5 96 87 78 69", "F0 E1 D2 C3 B4 A5 96 87 78 6G"), "'6G' is not a hex pair"},
        {replaced("reelhost-sidecar = 1", "reelhost-sidecar = 2"), "unknown version '2'"},
        {replaced("reelhost-sidecar = 1\n", ""), "'reelhost-sidecar' is missing"},
        {replaced("frameWidth  = 320", "frameWidth 320"), ":7: expected 'key = value'"},
        {replaced("0x00F00000 0x014A0000", "0x00F00000"), "cellPitch: expected two 16.16 values"},
        {replaced("0x00F00000 0x014A0000", "0x00F00000 0x014A0000 0x1"), "cellPitch: expected two 16.16 values"},
    };
    for (const Case& c : cases) {
        try {
            parsed(c.text);
            // Records a failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const host::HostError& e) {
            EXPECT_NE(std::string(e.what()).find("grid.png.reelpack"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << "wanted '" << c.expected << "', got: " << e.what();
        }
    }
}

TEST(Sidecar, NoFileMeansNoDocumentData) {
    strip::TempFiles files;
    // An absent file gives an empty result instead of an error, unlike a malformed one, which
    // throws.
    EXPECT_FALSE(reelhost::loadSidecar(files.path("absent.reelpack")).has_value());
}
