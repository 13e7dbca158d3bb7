// The writer refuses what it cannot write as a whole PNG, and reports a file
// that cannot take the bytes instead of finishing as if it had.
#include <gtest/gtest.h>

#include <cstdio>

#include "image_codec.h"
#include "png_writer.h"
#include "strip_builder.h"

namespace {

// Drives images::pngWriter through begin, putRows and finish on files the test opens itself,
// expecting host::HostError for what it refuses. Each FILE is declared before its writer, so the
// writer is destroyed while the file is still open. unique_ptr skips the deleter for null, so a
// failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

TEST(PngWriter, RefusesShapesItCannotWrite) {
    strip::TempFiles files;
    std::string path = files.path("refused.png");
    // Columns, rows, planes: zero, one past 32767, three planes instead of four, negative.
    const host::ImageShape shapes[] = {{0, 4, 4}, {4, 0, 4}, {32768, 1, 4}, {1, 32768, 4}, {4, 4, 3}, {-1, 4, 4}};
    for (const host::ImageShape& shape : shapes) {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
        auto writer = images::pngWriter(file.get(), path, 0);
        EXPECT_THROW(writer->begin(shape), host::HostError) << shape.cols << " x " << shape.rows << " x " << shape.planes;
    }
    // A negative thread count is refused at construction, before any begin.
    EXPECT_THROW(images::pngWriter(nullptr, path, -1), host::HostError);
}

TEST(PngWriter, RefusesTooFewOrTooManyRows) {
    strip::TempFiles files;
    std::string path = files.path("rows.png");
    std::vector<uint8_t> rows(10 * 4 * 5);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    auto writer = images::pngWriter(file.get(), path, 2);
    writer->begin({10, 4, 4});
    writer->putRows(rows.data(), 3);
    EXPECT_THROW(writer->finish(), host::HostError);
    // 3 + 2 rows exceed the 4 begun; neither refusal may change the count, since one more row must
    // complete the image.
    EXPECT_THROW(writer->putRows(rows.data(), 2), host::HostError);
    writer->putRows(rows.data(), 1);
    writer->finish();
}

TEST(PngWriter, ReportsAFileThatCannotBeWritten) {
    strip::TempFiles files;
    std::string path = files.path("readonly.png");
    // Mode "rb" opens only an existing file, so one is made first.
    strip::writeBytes(path, {0});
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    std::vector<uint8_t> rows(300 * 4 * 200, 7);
    // The error may surface in any of these calls, as output can be buffered until finish.
    try {
        auto writer = images::pngWriter(file.get(), path, 0);
        writer->begin({300, 200, 4});
        writer->putRows(rows.data(), 200);
        writer->finish();
        FAIL() << "finished without an error";
    } catch (const host::HostError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ": cannot be written", 0), 0u) << e.what();
    }
}

}  // namespace
