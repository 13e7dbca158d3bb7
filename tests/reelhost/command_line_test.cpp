// The command line as a person meets it: usage lines, examples, what a wrong
// command word gets, and the one line a failed command ends with.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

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
        {{"opne", "x.rpk"}, "reelhost: unknown command opne; the commands are module, about, open, info, save, pack, frames, thumbnail.\n"},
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

// Every command's failure is one line: what could not be done, once, then the
// reason the command gave.
struct FailedRun {
    std::vector<std::string> args;
    std::string task, reason;  // reason: how it begins
};
struct Failure {
    const char* command;
    std::function<FailedRun(strip::TempFiles&)> arrange;
};
void PrintTo(const Failure& f, std::ostream* out) { *out << f.command; }

// A strip that is an empty file, for the commands that read one.
FailedRun emptyStrip(strip::TempFiles& files, std::vector<std::string> args, const std::string& task) {
    const std::string path = files.path("empty.rpk");
    strip::writeBytes(path, {});
    args.insert(args.begin() + 1, path);
    return {args, task + path, "the file is empty, where a strip ends in a 36-byte trailer"};
}

// A module that is not there: natively no module is loaded from a file.
FailedRun missingModule(strip::TempFiles& files, const char* command, const std::string& task) {
    const std::string module = files.path("missing.dll");
#ifdef _WIN32
    const std::string reason = "cannot load the module " + module + ": ";
#else
    // Run as the release runs it, without the checkout's launcher.
    const std::string reason = "the native program loads no module from a file; the Windows program of the release "
                               "for Windows can: reelhost.exe --module " + module;
#endif
    return {{"--module", module, command}, task, reason};
}

// An image that is not one, for the commands that read images.
FailedRun notAnImage(strip::TempFiles& files, const char* command, const std::string& task) {
    const std::string image = files.path("bad.pam"), target = files.path("new.rpk");
    strip::writeBytes(image, {'n', 'o', 't'});
    return {{command, image, "-o", target}, task + target, image + " is not a PAM file: it does not start with P7"};
}

const Failure Failures[] = {
    {"module", [](strip::TempFiles& f) { return missingModule(f, "module", "cannot read the module's resources"); }},
    {"about", [](strip::TempFiles& f) { return missingModule(f, "about", "cannot show the module's about box"); }},
    {"open", [](strip::TempFiles& f) { return emptyStrip(f, {"open", "-o", f.path("grid.png")}, "cannot open "); }},
    {"info", [](strip::TempFiles& f) { return emptyStrip(f, {"info"}, "cannot describe "); }},
    {"frames",
     [](strip::TempFiles& f) { return emptyStrip(f, {"frames", "-o", f.path("out")}, "cannot write the frames of "); }},
    {"save", [](strip::TempFiles& f) { return notAnImage(f, "save", "cannot save "); }},
    {"pack", [](strip::TempFiles& f) { return notAnImage(f, "pack", "cannot pack "); }},
};

class CommandFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(CommandFailure, IsOneLineWithWhatCouldNotBeDoneOnce) {
    strip::TempFiles files;
    const FailedRun c = GetParam().arrange(files);
    std::vector<const char*> argv;
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    const Outcome r = run(argv);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind("reelhost: " + c.task + ": " + c.reason, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find(c.task, r.err.find(c.task) + 1), std::string::npos) << "said twice: " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(EachCommand, CommandFailure, ::testing::ValuesIn(Failures),
                         [](const auto& info) { return std::string(info.param.command); });

// An input that is not a file it can read ends every command that reads one
// with the same one line and status 1, as any other failure does.
struct BadInput {
    const char* name;
    std::function<std::string(strip::TempFiles&)> make;  // the input's path; empty: cannot be made here
    std::string says;                                     // after the path
    bool frameToo = true;                                 // as a frame of pack too (a folder of frames is one)
};
void PrintTo(const BadInput& b, std::ostream* out) { *out << b.name; }

const BadInput BadInputs[] = {
    {"Missing", [](strip::TempFiles& f) { return f.path("missing.rpk"); }, " does not exist"},
    {"Folder",
     [](strip::TempFiles& f) {
         const std::string path = f.path("folder.rpk");
         std::filesystem::create_directory(path);
         return path;
     },
     " is a folder, not a file", false},
#ifndef _WIN32
    {"NamedPipe",
     [](strip::TempFiles& f) {
         const std::string path = f.path("pipe.rpk");
         return mkfifo(path.c_str(), 0600) == 0 ? path : "";
     },
     " is a named pipe; "},
    {"LinkLoop",
     [](strip::TempFiles& f) {
         const std::string path = f.path("loop.rpk");
         std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);  // names itself
         return path;
     },
     " is a symbolic link that leads back round to itself"},
#endif
};

class BadInputFile : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputFile, EndsEachCommandWithOneLineAndStatusOne) {
    for (const std::string command : {"open", "info", "frames", "save", "pack"}) {
        if (command == "pack" && !GetParam().frameToo) continue;
        strip::TempFiles files;
        const std::string input = GetParam().make(files);
        ASSERT_FALSE(input.empty());
        const std::string output = files.path("out.rpk");
        std::vector<const char*> args{command.c_str(), input.c_str()};
        if (command != "info") args.insert(args.end(), {"-o", output.c_str()});
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << command << ": " << r.err;
        EXPECT_EQ(r.err.rfind("reelhost: cannot ", 0), 0u) << command << ": " << r.err;
        EXPECT_NE(r.err.find(": " + input + GetParam().says), std::string::npos) << command << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, BadInputFile, ::testing::ValuesIn(BadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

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
