// The command line as a person meets it: usage lines, examples, and what a
// wrong command word gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "strip_builder.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(std::vector<const char*> args) {
    args.insert(args.begin(), "Z:\\somewhere\\reelhost.exe");  // what wine hands over as argv[0]
    std::ostringstream out, err;
    int status = reelhost::runCommandLine(int(args.size()), args.data(), out, err);
    return {status, out.str(), err.str()};
}

const char* const Commands[] = {"module", "about", "open", "info", "save", "pack", "frames"};

class CommandHelp : public ::testing::TestWithParam<const char*> {};

TEST_P(CommandHelp, NamesReelhostAndGivesAnExample) {
    Outcome r = run({GetParam(), "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(std::string("Usage: reelhost ") + GetParam() + " "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("\nExample: reelhost ") + GetParam()), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("reelhost.exe"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(EachCommand, CommandHelp, ::testing::ValuesIn(Commands),
                         [](const auto& info) { return std::string(info.param); });

TEST(CommandLine, HelpListsTheCommandsWithAnExample) {
    Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: reelhost [OPTIONS] COMMAND\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nExample: reelhost open "), std::string::npos) << r.out;
    for (const char* command : Commands) EXPECT_NE(r.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
}

TEST(CommandLine, AWrongOrMissingCommandIsNamedWithTheCommandsThereAre) {
    struct Case {
        std::vector<const char*> args;
        std::string expected;
    } cases[] = {
        {{"opne", "x.rpk"}, "reelhost: unknown command opne; the commands are module, about, open, info, save, pack, frames.\n"},
        {{"--module", "m.dll", "sav"}, "reelhost: unknown command sav; the commands are "},
        {{"--frobnicate"}, "reelhost: unknown option --frobnicate; the commands are "},
        {{}, "reelhost: a command is required; the commands are "},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_GE(r.status, 100) << c.expected;
        EXPECT_EQ(r.err.rfind(c.expected, 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// Run from a Linux shell, reelhost is given Linux paths: one from the root is
// a file, as the strip and as an option's value, never a Windows-style option.
TEST(CommandLine, APathFromTheRootIsAFileNotAnOption) {
    namespace fs = std::filesystem;
    const std::string here = "/" + fs::current_path().relative_path().generic_string();  // the drive left off
    const std::string stripPath = here + "/rooted-path.rpk", image = here + "/rooted-path.pam";
    strip::writeStrip(stripPath, strip::savedTrailer(2, 3, 4));
    Outcome r = run({"open", stripPath.c_str(), "-o", image.c_str()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("wrote " + image), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(image));
    std::error_code ignored;
    for (const std::string& made : {stripPath, image, image + ".reelpack"}) fs::remove(made, ignored);
}

}  // namespace
