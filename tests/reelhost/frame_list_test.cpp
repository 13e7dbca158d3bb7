// Which images `reelhost pack` takes, and in which order.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame_list.h"
#include "host_error.h"
#include "strip_builder.h"

namespace {

namespace fs = std::filesystem;

class FrameList : public ::testing::Test {
protected:
    // files comes before dir, whose initialiser calls it.
    strip::TempFiles files;
    std::string dir = files.path("frames");

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // One byte is no image, so these files also show that the expansion goes by names and does not
    // decode.
    std::string make(const std::string& name) {
        std::string path = (fs::path(dir) / name).string();
        strip::writeBytes(path, {1});
        return path;
    }
    std::vector<std::string> names(const std::vector<std::string>& paths) {
        std::vector<std::string> found;
        for (const std::string& path : paths) found.push_back(fs::path(path).filename().string());
        return found;
    }
};

TEST_F(FrameList, ADirectoryGivesItsImagesInNumericOrder) {
    // Sorted as text, frame_10 and frame_100 would come before frame_9. The upper-case .PAM counts
    // as an image; the .reelpack and .txt files are left out.
    for (const char* name : {"frame_10.png", "frame_9.png", "frame_100.PAM", "strip.reelpack", "notes.txt", "a.png"})
        make(name);
    EXPECT_EQ(names(reelhost::expandFrameArguments({dir})),
              (std::vector<std::string>{"a.png", "frame_9.png", "frame_10.png", "frame_100.PAM"}));
}

// As ffmpeg reads a numbered sequence: from the first of 0 to 4 that exists to the first gap.
TEST_F(FrameList, APatternGivesTheNumberedFilesUpToTheFirstGap) {
    // No 0000 exists, so the sequence starts at 1; 0004 is missing, so 0005 is not reached.
    for (const char* name : {"f_0001.png", "f_0002.png", "f_0003.png", "f_0005.png"}) make(name);
    EXPECT_EQ(names(reelhost::expandFrameArguments({dir + "/f_%04d.png"})),
              (std::vector<std::string>{"f_0001.png", "f_0002.png", "f_0003.png"}));
    make("g0.pam");
    // The arguments keep their order: g0 comes first although f sorts before it.
    EXPECT_EQ(names(reelhost::expandFrameArguments({dir + "/g%d.pam", dir + "/f_%04d.png"})),
              (std::vector<std::string>{"g0.pam", "f_0001.png", "f_0002.png", "f_0003.png"}));
}

TEST_F(FrameList, FilesAreTakenAsGivenEvenWithAPercentSign) {
    // The first name looks like a pattern but exists as a file, which wins. The second exists
    // nowhere and is still passed on.
    std::string odd = make("100%d.png");
    EXPECT_EQ(reelhost::expandFrameArguments({odd, dir + "/missing.png"}),
              (std::vector<std::string>{odd, dir + "/missing.png"}));
}

TEST_F(FrameList, WhatCannotBeExpandedIsNamed) {
    fs::create_directories(dir + "/empty");
    struct Case {
        std::string argument, expected;
    } cases[] = {
        {dir + "/empty", "holds no .png or .pam images"},
        {dir + "/none_%03d.png", "no file matches " + dir + "/none_%03d.png (looked for the numbers 0 to 4)"},
        {dir + "/f_%s.png", "a pattern holds one number"},
        {dir + "/f_%d_%d.png", "a pattern holds one number"},
    };
    for (const Case& c : cases) {
        try {
            reelhost::expandFrameArguments({c.argument});
            ADD_FAILURE() << c.argument << " expanded";
        } catch (const host::HostError& e) {
            // The message only has to contain the text, so whatever path stands before it is not
            // compared.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(NumberedName, WidthsAndPercentSigns) {
    std::string name;
    ASSERT_TRUE(reelhost::numberedName("frame_%04d.png", 7, &name));
    EXPECT_EQ(name, "frame_0007.png");
    // %% stands for one percent sign and is not counted as a number.
    ASSERT_TRUE(reelhost::numberedName("%d%%", 12345, &name));
    EXPECT_EQ(name, "12345%");
    // Without the 0 the width is filled with spaces: 5 in three places gives two spaces and the
    // digit.
    ASSERT_TRUE(reelhost::numberedName("f%3d", 5, &name));
    EXPECT_EQ(name, "f  5");
    EXPECT_FALSE(reelhost::numberedName("plain.png", 0, &name));
}

}  // namespace
