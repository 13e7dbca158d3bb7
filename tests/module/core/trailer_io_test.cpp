// The trailer's file I/O, routine by routine: the big-endian field I/O,
// readTrailer and writeTrailerBlock, on a hand-made host block and state.
// Native builds only: the kernel's own _lread and _lwrite take no faults under
// wine, where the same paths are covered through whole opens and saves.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hostkit_test_hooks.h"
#include "include/reelpack/result_codes.h"
#include "io/trailer_io.h"
#include "strip_builder.h"

namespace {

#include <fcntl.h>
#include <unistd.h>

#include <string>


// A hand-made host: state points to params, params.documentInfo to master, and master to record.
// These pointers lead back into the object itself, so a bench must stay where it was built; a copy
// would still point into the first one and would close the same descriptor a second time.
struct FormatBench {
    HostParams params{};
    ModuleState state{};
    StripLayout record{};
    // documentInfo takes the address of a pointer to the record, so that pointer has to be a
    // member and live as long as the bench.
    void* master = &record;
    int fd = -1;

    FormatBench() {
        state.params = &params;
        params.documentInfo = &master;
        disarm();
    }
    ~FormatBench() {
        // A test that closes the descriptor itself must set fd to -1, or it would be closed again
        // here.
        if (fd >= 0) ::close(fd);
        disarm();
    }
    // Faults are set through free functions and belong to no bench, so one left armed would strike
    // in the next test. They are cleared both when a bench is built and when it goes.
    static void disarm() {
        HostkitSetFault(HostkitCallSupport, 0, HostkitFaultNone, 0);
        HostkitSetFault(HostkitCallKernel, 0, HostkitFaultNone, 0);
    }
    void openRead(const std::string& path) { use(::open(path.c_str(), O_RDONLY)); }
    void openWrite(const std::string& path) { use(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)); }
    // Seeking by 0 from the current place moves nothing and returns the offset.
    long position() const { return static_cast<long>(::lseek(fd, 0, SEEK_CUR)); }
    // Fills the record with a pattern, so that untouched fields can be told.
    void scribble(uint8_t value = 0x5A) {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&record);
        for (size_t i = 0; i < sizeof record; ++i) bytes[i] = value;
    }

private:
    // Keeps fd and params.fileHandle on the same file. The routines under test see only the handle
    // in params, while the bench closes and measures through fd.
    void use(int newFd) {
        if (fd >= 0) ::close(fd);
        fd = newFd;
        params.fileHandle = fd;
    }
};


// Takes the struct's memory as it stands, in native byte order. Comparing the result with a
// 36-byte vector therefore also checks that StripLayout is exactly 36 bytes long, with no padding
// added.
std::vector<uint8_t> recordBytes(const StripLayout& r) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

// An array and a vector do not compare with ==, so the expected arrays are turned into vectors
// first.
template <size_t N>
std::vector<uint8_t> vec(const std::array<uint8_t, N>& a) {
    return std::vector<uint8_t>(a.begin(), a.end());
}

// All 36 bytes as the file holds them, in native order, grid fields included.
std::vector<uint8_t> asRead(const strip::Trailer& t) {
    // layoutRecord is given the rows and columns but no gap, so the trailer's own gap is copied
    // over offset 20 afterwards.
    auto r = strip::layoutRecord(t, t.gridRows, t.gridColumns);
    std::memcpy(&r[20], &t.columnGap, 2);
    return vec(r);
}

TEST(TrailerFieldIO, ReadersReturnBigEndianValuesAndZeroAfterAShortRead) {
    strip::TempFiles tmp;
    const std::string path = tmp.path("fields.bin");
    // Worked values: 0x8001 is 32769 - 65536 = -32767; 0xFFFEFDFC is 0x00010204 below 2^32, so
    // -66052; 0x002A is 42. These reads and the three letters take 2 + 4 + 2 + 3 = 11 of the 12
    // bytes.
    strip::writeBytes(path, {0x80, 0x01, 0xFF, 0xFE, 0xFD, 0xFC, 0x00, 0x2A, 'a', 'b', 'c', 0x7F});
    FormatBench b;
    b.openRead(path);
    EXPECT_EQ(readBE16(&b.state), -32767);
    EXPECT_EQ(readBE32(&b.state), -66052);
    EXPECT_EQ(readBE16(&b.state), 42);
    uint8_t raw[3] = {};
    readBytes(&b.state, raw, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 3), "abc");
    EXPECT_EQ(b.state.result, 0);
    // One byte left: every reader comes up short.
    EXPECT_EQ(readBE16(&b.state), 0);
    EXPECT_EQ(b.state.result, ErrShortRead);
    // The result is put back to 0 so that the next check sees the code of its own call and not one
    // left over.
    b.state.result = 0;
    EXPECT_EQ(readBE32(&b.state), 0);
    EXPECT_EQ(b.state.result, ErrShortRead);
    b.state.result = 0;
    readBytes(&b.state, raw, 3);
    EXPECT_EQ(b.state.result, ErrShortRead);
}

TEST(TrailerFieldIO, KernelErrorValueIsAShortTransfer) {
    strip::TempFiles tmp;
    const std::string path = tmp.path("fields.bin");
    // Sixteen bytes are more than the four asked for, so only the fault can make this read come up
    // short.
    strip::writeBytes(path, std::vector<uint8_t>(16, 1));
    for (int32_t kind : {HostkitFaultFail, HostkitFaultShort}) {
        FormatBench b;
        b.openRead(path);
        HostkitSetFault(HostkitCallKernel, 1, kind, 0);
        EXPECT_EQ(readBE32(&b.state), 0) << kind;
        EXPECT_EQ(b.state.result, ErrShortRead) << kind;
    }
    for (int32_t kind : {HostkitFaultFail, HostkitFaultShort}) {
        FormatBench b;
        b.openWrite(tmp.path("out.bin"));
        HostkitSetFault(HostkitCallKernel, 1, kind, 0);
        writeBE32(&b.state, 7);
        EXPECT_EQ(b.state.result, ErrShortWrite) << kind;
        b.state.result = 0;
        // The fault is set anew before each writer, and call 1 means the first kernel call from
        // here on, not the first of the test.
        HostkitSetFault(HostkitCallKernel, 1, kind, 0);
        writeBE16(&b.state, 7);
        EXPECT_EQ(b.state.result, ErrShortWrite) << kind;
        b.state.result = 0;
        HostkitSetFault(HostkitCallKernel, 1, kind, 0);
        writeBytes(&b.state, "abcd", 4);
        EXPECT_EQ(b.state.result, ErrShortWrite) << kind;
    }
}

TEST(TrailerFieldIO, WritersWriteBigEndian) {
    strip::TempFiles tmp;
    const std::string path = tmp.path("out.bin");
    FormatBench b;
    b.openWrite(path);
    // -2 is 0xFFFE in 16 bits, so a swapped order would show as FE FF.
    writeBE16(&b.state, -2);
    writeBE32(&b.state, 0x01020304);
    writeBytes(&b.state, "xyz", 3);
    EXPECT_EQ(b.state.result, 0);
    ::close(b.fd);
    b.fd = -1;
    EXPECT_EQ(strip::readFile(path), (std::vector<uint8_t>{0xFF, 0xFE, 1, 2, 3, 4, 'x', 'y', 'z'}));
}

// ---------------------------------------------------------------- readTrailer

struct TrailerFile {
    // Must stay declared before path: members are initialised in the order of declaration, and
    // path is made from tmp.
    strip::TempFiles tmp;
    std::string path;
    explicit TrailerFile(const strip::Trailer& t, bool trailerOnly = true) : path(tmp.path("t.rpk")) {
        strip::Recipe recipe;
        recipe.trailer = t;
        recipe.trailerOnly = trailerOnly;
        strip::writeStrip(path, recipe);
    }
};

TEST(ReadTrailer, ThirtySixByteFileFillsTheRecordAndDerivesTheGrid) {
    strip::Trailer t = strip::trailer(300, 320, 240);
    TrailerFile f(t);
    FormatBench b;
    // With every byte set to 0x5A beforehand, the full comparison below shows that each of the 36
    // bytes was really filled in.
    b.scribble();
    b.openRead(f.path);
    readTrailer(&b.state, &b.record);
    EXPECT_EQ(b.state.result, 0);
    EXPECT_EQ(recordBytes(b.record), vec(strip::layoutRecord(t, 100, 3)));
    EXPECT_EQ(b.position(), 0) << "the file is left at its start";
}

TEST(ReadTrailer, GridFieldsOfTheFileHaveNoEffect) {
    // The set includes 10, the gap a save writes, so that even a believable value in the file is
    // not taken as the grid. The derived one is 63 x 2 = 126 cells, one for each frame.
    for (int16_t junk : {int16_t(0), int16_t(-1), int16_t(10), int16_t(0x7FFF)}) {
        strip::Trailer t = strip::trailer(126, 32, 240, 0);
        t.columnGap = junk;
        t.gridRows = junk;
        t.gridColumns = junk;
        TrailerFile f(t);
        FormatBench b;
        b.openRead(f.path);
        readTrailer(&b.state, &b.record);
        EXPECT_EQ(b.state.result, 0);
        EXPECT_EQ(recordBytes(b.record), vec(strip::layoutRecord(t, 63, 2))) << junk;
    }
}

TEST(ReadTrailer, FilesShorterThanTheRecordCannotBeRead) {
    // The record is sought 36 bytes before the end. With 35 bytes that would be offset -1, before
    // the start of the file, so the seek itself fails and no field is read.
    for (size_t length : {0u, 1u, 20u, 35u}) {
        strip::TempFiles tmp;
        const std::string path = tmp.path("short.rpk");
        auto full = strip::encodeTrailer(strip::trailer(1, 1, 1));
        strip::writeBytes(path, std::vector<uint8_t>(full.end() - length, full.end()));
        FormatBench b;
        b.scribble();
        b.openRead(path);
        readTrailer(&b.state, &b.record);
        EXPECT_EQ(b.state.result, ErrCannotRead) << length;
        EXPECT_EQ(recordBytes(b.record), std::vector<uint8_t>(36, 0x5A)) << "the failed seek touches nothing";
    }
}

// The magic is judged only once the whole record is in, so a refused file still leaves its values
// there. A caller has to go by the result, not by what the record holds.
TEST(ReadTrailer, WrongMagicFailsAfterAllThirtySixBytesWereRead) {
    for (uint32_t magic : {0x6B707154u /* "kpqT" */, 0x5471706Au, 0u, 0x54717060u}) {
        strip::Trailer t = strip::trailer(3, 2, 2);
        t.magic = magic;
        TrailerFile f(t);
        FormatBench b;
        b.openRead(f.path);
        readTrailer(&b.state, &b.record);
        EXPECT_EQ(b.state.result, ErrCannotRead);
        // All 36 bytes as read, the file's grid fields included: nothing was derived.
        EXPECT_EQ(recordBytes(b.record), asRead(t));
    }
}

// Field k of the record is the kernel call k + 1: magic, frameCount, formatWord,
// seven 16-bit values, the tail bytes.
TEST(ReadTrailer, ShortFieldLeavesEarlierFieldsTheFailingOneZeroAndLaterOnesUntouched) {
    // Twelve entries for eleven fields: the last is the end of the record, so fieldOffset[field +
    // 1] is always the end of a field. For field 3, bytes 0 to 11 must be good, 12 and 13 zero,
    // and 14 to 35 still 0x5A.
    static const int fieldOffset[12] = {0, 4, 8, 12, 14, 16, 18, 20, 22, 24, 26, 36};
    // The bytes of these values all differ, so a field put in the wrong place or the wrong order
    // cannot pass by chance.
    strip::Trailer t = strip::trailer(0x01020304, 0x0506, 0x0708, 0x090A);
    TrailerFile f(t);
    const auto good = asRead(t);
    for (int32_t kind : {HostkitFaultFail, HostkitFaultShort})
        for (int field = 0; field < 11; ++field) {
            FormatBench b;
            b.scribble();
            b.openRead(f.path);
            HostkitSetFault(HostkitCallKernel, field + 1, kind, 0);
            readTrailer(&b.state, &b.record);
            EXPECT_EQ(b.state.result, ErrCannotRead) << "never ErrShortRead; field " << field;
            const auto got = recordBytes(b.record);
            for (int i = 0; i < fieldOffset[field]; ++i) ASSERT_EQ(got[i], good[i]) << field << " @" << i;
            if (field < 10) {  // a 16- or 32-bit field reads as 0; the tail bytes hold what the short read left
                for (int i = fieldOffset[field]; i < fieldOffset[field + 1]; ++i) ASSERT_EQ(got[i], 0) << field;
            }
            for (int i = fieldOffset[field + 1]; i < 36; ++i) ASSERT_EQ(got[i], 0x5A) << field << " @" << i;
        }
}

TEST(ReadTrailer, FailedSeekToTheEndIsCannotRead) {
    TrailerFile f(strip::trailer(1, 1, 1));
    FormatBench b;
    b.openRead(f.path);
    // Support call 1 is the seek to the record. Its own code, -36 here, is replaced by
    // ErrCannotRead, unlike that of the seek back to the start.
    HostkitSetFault(HostkitCallSupport, 1, HostkitFaultFail, -36);
    readTrailer(&b.state, &b.record);
    EXPECT_EQ(b.state.result, ErrCannotRead);
}

TEST(ReadTrailer, FailedSeekBackToTheStartKeepsTheLibrarysCodeAndDerivesNothing) {
    strip::Trailer t = strip::trailer(300, 320, 240);
    TrailerFile f(t);
    FormatBench b;
    b.openRead(f.path);
    // The fields are read through kernel calls, which are counted apart, so the second support
    // call is the seek back. The grid is derived only after it, which is why the file's own grid
    // fields are still in the record.
    HostkitSetFault(HostkitCallSupport, 2, HostkitFaultFail, -1234);
    readTrailer(&b.state, &b.record);
    EXPECT_EQ(b.state.result, -1234);
    EXPECT_EQ(b.record.columnGap, t.columnGap);
    EXPECT_EQ(b.record.gridRows, t.gridRows);
    EXPECT_EQ(b.record.gridColumns, t.gridColumns);
    EXPECT_EQ(b.record.frameCount, 300);
}

// The record is found from the end of the file, so nothing in front of it affects the result.
TEST(ReadTrailer, ReadsTheLastThirtySixBytesOfALongFile) {
    strip::Trailer t = strip::trailer(5, 3, 2, 1);
    strip::TempFiles tmp;
    const std::string path = tmp.path("long.rpk");
    strip::Recipe recipe;
    recipe.trailer = t;
    recipe.zeroRunBytes = 1;  // a zero run of the wrong length does not matter
    strip::writeStrip(path, recipe);
    FormatBench b;
    b.openRead(path);
    readTrailer(&b.state, &b.record);
    EXPECT_EQ(b.state.result, 0);
    EXPECT_EQ(recordBytes(b.record), vec(strip::layoutRecord(t, 5, 1)));
}

// ---------------------------------------------------------- writeTrailerBlock

struct WriteBench : FormatBench {
    strip::TempFiles tmp;
    std::string path = tmp.path("w.rpk");
    std::vector<uint8_t> band;
    // The block is 64 rows of one byte per column, record included: a width of 320 gives 20480 -
    // 36 = 20444 zeros, and a width of 1 gives 28.
    int32_t zeroRun;
    explicit WriteBench(const strip::Trailer& t, int16_t rows, int16_t cols) : zeroRun(t.frameWidth * 64 - 36) {
        auto r = strip::layoutRecord(t, rows, cols);
        std::memcpy(&record, r.data(), 36);
        // Filled with 0x77 so that bytes of this buffer written out without being cleared would
        // show in the file. The size covers the whole block, and a width of zero or less still
        // gets 64 bytes.
        band.assign(static_cast<size_t>(t.frameWidth > 0 ? t.frameWidth : 1) * 64, 0x77);
        params.pixelData = band.data();
        openWrite(path);
    }
    // Ends the writing: the file is closed, and params.fileHandle still holds the old descriptor,
    // so nothing may be written through this bench afterwards.
    std::vector<uint8_t> written() {
        ::close(fd);
        fd = -1;
        return strip::readFile(path);
    }
};

std::vector<uint8_t> expectedBlock(const strip::Trailer& t, int16_t rows, int16_t cols) {
    strip::Trailer saved = t;
    // A save puts the gap 10 and the given grid in the record, whatever t holds there. The width
    // must be at least 1, since 0 * 64 - 36 would wrap round in size_t.
    saved.columnGap = 10;
    saved.gridRows = rows;
    saved.gridColumns = cols;
    std::vector<uint8_t> block(static_cast<size_t>(t.frameWidth) * 64 - 36, 0);
    const auto rec = strip::encodeTrailer(saved);
    block.insert(block.end(), rec.begin(), rec.end());
    return block;
}

TEST(WriteTrailerBlock, BlockIsAZeroRunThenTheRecord) {
    // The size depends on the width alone, as 320 * 64 = 20480 and 4 * 64 = 256 show; the number
    // of frames only changes the record. Grids with blank cells are included: 376 x 2 is 752 cells
    // for 751 frames.
    struct Case { int32_t frames; int16_t width, height, lead, rows, cols; size_t bytes; };
    for (const Case& c : {Case{300, 320, 240, 0, 100, 3, 20480}, Case{1, 1, 1, 0, 1, 1, 64},
                          Case{751, 4, 40, 0, 376, 2, 256}, Case{500, 160, 120, 8, 167, 3, 10240}}) {
        strip::Trailer t = strip::trailer(c.frames, c.width, c.height, c.lead);
        WriteBench b(t, c.rows, c.cols);
        writeTrailerBlock(&b.state, &b.record, b.zeroRun);
        EXPECT_EQ(b.state.result, 0);
        const auto file = b.written();
        ASSERT_EQ(file.size(), c.bytes);
        EXPECT_EQ(file, expectedBlock(t, c.rows, c.cols)) << c.frames;
    }
}

TEST(WriteTrailerBlock, ExampleOffsetsTwentyToTwentyFive) {
    WriteBench b(strip::trailer(300, 320, 240), 100, 3);
    writeTrailerBlock(&b.state, &b.record, b.zeroRun);
    const auto file = b.written();
    // Offset 20 of the record is 36 - 20 = 16 bytes before the end: gap 10, rows 100 (0x64),
    // columns 3. The frame count at offset 4 is 32 before it, and 300 is 0x012C.
    const std::vector<uint8_t> grid(file.end() - 16, file.end() - 10);
    EXPECT_EQ(grid, (std::vector<uint8_t>{0x00, 0x0A, 0x00, 0x64, 0x00, 0x03}));
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 32, file.end() - 28), (std::vector<uint8_t>{0, 0, 1, 0x2C}));
}

TEST(WriteTrailerBlock, FailedZeroRunStopsBeforeTheFirstField) {
    WriteBench b(strip::trailer(2, 8, 8), 2, 1);
    // The zero run goes out through the support library and the fields through the kernel, so a
    // kernel count of 0 proves that no field was tried. The library's code comes through
    // unchanged.
    HostkitSetFault(HostkitCallSupport, 1, HostkitFaultFail, -4321);
    writeTrailerBlock(&b.state, &b.record, b.zeroRun);
    EXPECT_EQ(b.state.result, -4321);
    EXPECT_EQ(HostkitCallCount(HostkitCallKernel), 0);
    EXPECT_TRUE(b.written().empty());
}

TEST(WriteTrailerBlock, QuietlyShortZeroRunIsAShortWrite) {
    WriteBench b(strip::trailer(2, 8, 8), 2, 1);
    // The library reports success here, so there is no code of its own to pass on; only the count
    // of bytes written gives the shortfall away.
    HostkitSetFault(HostkitCallSupport, 1, HostkitFaultQuietlyShort, 0);
    writeTrailerBlock(&b.state, &b.record, b.zeroRun);
    EXPECT_EQ(b.state.result, ErrShortWrite);
    EXPECT_EQ(HostkitCallCount(HostkitCallKernel), 0) << "no field after it";
}

TEST(WriteTrailerBlock, ShortFieldStopsTheRecordThere) {
    // Ends of the fields within the record. The failing field writes nothing, so the file stops at
    // the end of the one before: for field 3 that is 284 zeros + 12 = 296 bytes.
    static const size_t fieldEnd[11] = {4, 8, 12, 14, 16, 18, 20, 22, 24, 26, 36};
    strip::Trailer t = strip::trailer(9, 5, 6, 1);
    const auto full = expectedBlock(t, 9, 1);
    const size_t zeroRun = 5 * 64 - 36;
    for (int field = 0; field < 11; ++field) {
        WriteBench b(t, 9, 1);
        HostkitSetFault(HostkitCallKernel, field + 1, HostkitFaultFail, 0);
        writeTrailerBlock(&b.state, &b.record, b.zeroRun);
        EXPECT_EQ(b.state.result, ErrShortWrite) << field;
        EXPECT_EQ(HostkitCallCount(HostkitCallKernel), field + 1) << "no field after the failing one";
        const auto file = b.written();
        const size_t before = zeroRun + (field == 0 ? 0 : fieldEnd[field - 1]);
        EXPECT_EQ(file, std::vector<uint8_t>(full.begin(), full.begin() + before)) << field;
    }
}

TEST(WriteTrailerBlock, WhatIsWrittenReadsBackUnchanged) {
    strip::Trailer t = strip::trailer(1001, 320, 240);
    // Reading derives the grid anew instead of taking the one written, so the records match only
    // because 112 x 9, with 1008 cells for 1001 frames, is also what the derivation gives.
    WriteBench w(t, 112, 9);
    writeTrailerBlock(&w.state, &w.record, w.zeroRun);
    ASSERT_EQ(w.state.result, 0);
    // Called only to close the file before it is opened again for reading; the bytes it returns
    // are not needed.
    w.written();
    FormatBench r;
    r.openRead(w.path);
    readTrailer(&r.state, &r.record);
    EXPECT_EQ(r.state.result, 0);
    EXPECT_EQ(recordBytes(r.record), vec(strip::layoutRecord(t, 112, 9)));
}

}  // namespace

#endif
