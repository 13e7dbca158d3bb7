// What a run leaves under its targets: the whole old file or the whole new
// one, or nothing where nothing was, whatever the target is (a file, a link,
// a hard link, a device, a long name) and however the run ends; and the
// names it prints, one line each and safe to paste.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#ifndef _WIN32
#include <dlfcn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "command_failure.h"
#include "command_line.h"
#include "commands.h"
#include "console_cancel.h"
#include "input_file.h"
#include "pending_file.h"
#include "printed_names.h"
#include "strip_builder.h"
#include "text_files.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> partials(const std::string& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder)))
        if (entry.path().filename().u8string().rfind(".partial-", 0) == 0) found.push_back(entry.path().u8string());
    return found;
}

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& words) {
    std::vector<const char*> args{"reelhost"};
    for (const std::string& word : words) args.push_back(word.c_str());
    std::ostringstream out, err;
    const int status = reelhost::runCommandLine(int(args.size()), args.data(), out, err);
    return {status, out.str(), err.str()};
}

// A folder of its own with two different strips in it.
struct Scene {
    strip::TempFiles files;
    std::string folder, first, second;
    Scene() : folder(files.path("scene")) {
        fs::create_directory(fs::u8path(folder));
        first = at("first.rpk");
        second = at("second.rpk");
        strip::writeStrip(first, strip::savedTrailer(5, 4, 3, 2));
        strip::writeStrip(second, strip::savedTrailer(3, 6, 5, 0));
    }
    ~Scene() {
        std::error_code ignored;
        fs::remove_all(fs::u8path(folder), ignored);
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }
};

// A sidecar that cannot be put in place after the image was: the image goes
// back to what it was, and nothing of the run stays.
class GroupCommit : public ::testing::TestWithParam<bool> {};

TEST_P(GroupCommit, GoesBackWholeWhenOneFileCannotBePutInPlace) {
    const bool oldFiles = GetParam();
    Scene scene;
    const std::string image = scene.at("k.pam"), sidecar = scene.at("k.pam.reelpack");
    if (oldFiles) writeText(image, "old image");
    {
        reelhost::PendingGroup group;
        writeText(group.add(image).path(), "new image");
        writeText(group.add(sidecar).path(), "new sidecar");
        fs::create_directory(fs::u8path(sidecar));  // made meanwhile: no file takes its place
        const std::string message = failureOf([&] { group.commit(); });
        EXPECT_NE(message.find(sidecar), std::string::npos) << message;
    }
    EXPECT_EQ(fs::exists(fs::u8path(image)), oldFiles);
    if (oldFiles) {
        EXPECT_EQ(bytesOf(image), "old image");
    }
    EXPECT_TRUE(fs::is_directory(fs::u8path(sidecar)));
    EXPECT_TRUE(partials(scene.folder).empty()) << partials(scene.folder).front();
}

INSTANTIATE_TEST_SUITE_P(Targets, GroupCommit, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OverOldFiles" : "IntoNothing"; });

// The command of the same case, refused before it writes anything.
TEST(GroupCommit, AnOpenWhoseSidecarIsAFolderKeepsTheOldImage) {
    Scene scene;
    const std::string image = scene.at("k.pam");
    ASSERT_EQ(run({"open", scene.first, "-o", image}).status, 0);
    const std::string old = bytesOf(image);
    fs::remove(fs::u8path(image + ".reelpack"));
    fs::create_directory(fs::u8path(image + ".reelpack"));
    const Outcome r = run({"open", scene.second, "-o", image});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(image + ".reelpack is a folder"), std::string::npos) << r.err;
    EXPECT_EQ(bytesOf(image), old);
    EXPECT_TRUE(partials(scene.folder).empty());
}

// A cancel before the commit stops it, and one after it began is too late:
// either way, the files and the report agree.
TEST(CommitAndCancel, ACancelBeforeTheCommitKeepsTheOldFiles) {
    Scene scene;
    const std::string target = scene.at("t.rpk");
    writeText(target, "old");
    reelhost::RunState run;
    reelhost::PendingGroup group;
    writeText(group.add(target).path(), "new");
    EXPECT_TRUE(run.cancel());
    EXPECT_EQ(failureOf([&] { group.commit(run); }), "cancelled");
    EXPECT_EQ(bytesOf(target), "old");
    EXPECT_FALSE(run.committed());
}

TEST(CommitAndCancel, ACancelOnceTheCommitBeganComesTooLate) {
    reelhost::RunState run;
    ASSERT_TRUE(run.beginCommit());
    EXPECT_FALSE(run.cancel());
    run.commitDone();
    EXPECT_FALSE(run.cancel());
    EXPECT_FALSE(run.cancelled());
    EXPECT_TRUE(run.committed());
}

#ifndef _WIN32
// The renames of this test program, which can raise a cancel as the system
// delivers one (with its hard stop after a few seconds), just before the next rename.
std::atomic<bool> cancelAtRename{false};

void cancelIfArmed() {
    if (cancelAtRename.exchange(false)) reelhost::cancelArrived(false, 143);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    cancelIfArmed();
    static auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    cancelIfArmed();
    static auto real = reinterpret_cast<int (*)(int, const char*, int, const char*)>(dlsym(RTLD_NEXT, "renameat"));
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    cancelIfArmed();
    static auto real =
        reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned)>(dlsym(RTLD_NEXT, "renameat2"));
    return real(fromFolder, from, toFolder, to, flags);
}

namespace {
#endif

// The process's own cancel, raised at the first rename of the commit: the
// run reports the success it had, and starts no hard stop.
TEST(CommitAndCancel, ACancelAtTheCommitEndsInSuccess) {
#ifdef _WIN32
    GTEST_SKIP() << "the renames of a Windows program cannot be taken over";
#else
    Scene scene;
    const std::string image = scene.at("c.pam");
    ASSERT_EQ(run({"open", scene.first, "-o", image}).status, 0);
    cancelAtRename = true;
    const Outcome r = run({"open", scene.second, "-o", image});
    EXPECT_FALSE(cancelAtRename) << "no rename";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("cancelled"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.rfind("wrote " + image, 0), 0u) << r.out;
    EXPECT_FALSE(reelhost::processRun().cancelled());
    const Outcome again = run({"open", scene.second, "-o", scene.at("reference.pam")});
    EXPECT_EQ(bytesOf(image), bytesOf(scene.at("reference.pam")));
#endif
}

// What a replaced target becomes, by what it was.
struct Replacement {
    const char* name;
    // Makes the target that the open writes, with an old file under it;
    // returns what is to be checked after.
    std::function<std::function<void(const std::string& image)>(Scene& scene, const std::string& image)> make;
    bool posixOnly;
};

class Replacing : public ::testing::TestWithParam<Replacement> {};

TEST_P(Replacing, GivesTheNewFileAndKeepsWhatTheTargetWas) {
    const Replacement& c = GetParam();
#ifdef _WIN32
    if (c.posixOnly) GTEST_SKIP() << "links and modes of the POSIX kind";
#endif
    Scene scene;
    const std::string image = scene.at("r.pam");
    const auto check = c.make(scene, image);
    const Outcome r = run({"open", scene.second, "-o", image, "--sidecar", scene.at("r.reelpack")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run({"open", scene.second, "-o", scene.at("reference.pam")}).status, 0);
    check(image);
    EXPECT_TRUE(partials(scene.folder).empty()) << partials(scene.folder).front();
}

const Replacement Replacements[] = {
#ifndef _WIN32
    // And the owner and group, where the process may give them (as root).
    {"AModeIsKept",
     [](Scene& scene, const std::string& image) {
         writeText(image, "old");
         chmod(image.c_str(), 0600);
         const bool root = geteuid() == 0;
         if (root) {
             EXPECT_EQ(chown(image.c_str(), 4321, 4322), 0);
         }
         return [&scene, root](const std::string& image) {
             struct stat status;
             ASSERT_EQ(stat(image.c_str(), &status), 0);
             EXPECT_EQ(status.st_mode & 07777, 0600u);
             if (root) {
                 EXPECT_EQ(status.st_uid, 4321u);
                 EXPECT_EQ(status.st_gid, 4322u);
             }
             EXPECT_EQ(bytesOf(image), bytesOf(scene.at("reference.pam")));
         };
     },
     true},
    {"ALinkStaysALinkAndItsFileIsReplaced",
     [](Scene& scene, const std::string& image) {
         fs::create_directory(scene.at("elsewhere"));
         writeText(scene.at("elsewhere/named.pam"), "old");
         fs::create_symlink("elsewhere/named.pam", image);
         return [&scene](const std::string& image) {
             EXPECT_TRUE(fs::is_symlink(image));
             EXPECT_EQ(bytesOf(scene.at("elsewhere/named.pam")), bytesOf(scene.at("reference.pam")));
             EXPECT_TRUE(partials(scene.at("elsewhere")).empty());
         };
     },
     true},
    {"ADanglingLinkIsWrittenThrough",
     [](Scene& scene, const std::string& image) {
         fs::create_directory(scene.at("elsewhere"));
         fs::create_symlink(scene.at("elsewhere/new.pam"), image);
         return [&scene](const std::string& image) {
             EXPECT_TRUE(fs::is_symlink(image));
             EXPECT_EQ(bytesOf(scene.at("elsewhere/new.pam")), bytesOf(scene.at("reference.pam")));
             EXPECT_TRUE(partials(scene.at("elsewhere")).empty());
         };
     },
     true},
#endif
    // The name gets the new file; the other names of the old one keep it.
    {"AHardLinkIsCutLoose",
     [](Scene& scene, const std::string& image) {
         writeText(image, "old");
         fs::create_hard_link(fs::u8path(image), fs::u8path(scene.at("other-name.pam")));
         return [&scene](const std::string& image) {
             EXPECT_EQ(bytesOf(image), bytesOf(scene.at("reference.pam")));
             EXPECT_EQ(bytesOf(scene.at("other-name.pam")), "old");
         };
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Targets, Replacing, ::testing::ValuesIn(Replacements),
                         [](const auto& info) { return std::string(info.param.name); });

// A device, as standard output, gets no sidecar beside it unless one is named.
TEST(DeviceTarget, GetsNoSidecarUnlessOneIsNamed) {
    const std::string device = "/dev/null", besideIt = "/dev/null.reelpack";
    if (reelhost::fileKind(device) == reelhost::FileKind::Missing) GTEST_SKIP() << "no " << device;
    Scene scene;
    const Outcome r = run({"open", scene.first, "--format", "pam", "-o", device});
    const bool sidecarMade = fs::exists(besideIt);
    if (sidecarMade) fs::remove(besideIt);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(sidecarMade);
    EXPECT_EQ(r.out.find(".reelpack"), std::string::npos) << r.out;
    const std::string named = scene.at("named.reelpack");
    EXPECT_EQ(run({"open", scene.first, "--format", "pam", "-o", device, "--sidecar", named}).status, 0);
    EXPECT_TRUE(fs::exists(named));
}

// Names up to the longest a folder takes, for each command that writes one.
class LongName : public ::testing::TestWithParam<const char*> {};

TEST_P(LongName, CanBeWritten) {
    Scene scene;
    const std::string command = GetParam();
    const std::string extension = command == "open" ? ".pam" : ".rpk";
    const std::string target = scene.at(std::string(255 - extension.size(), 'n') + extension);
    ASSERT_EQ(run({"open", scene.first, "-o", scene.at("grid.pam")}).status, 0);
    const Outcome r = command == "open" ? run({"open", scene.first, "-o", target, "--sidecar", scene.at("s.reelpack")})
                                        : run({"save", scene.at("grid.pam"), "-o", target});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(fs::u8path(target)));
    EXPECT_TRUE(partials(scene.folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, LongName, ::testing::Values("open", "save"));

TEST(TemporaryName, IsNeverTheNameAMessageGives) {
    Scene scene;
    const Outcome r = run({"open", scene.first, "-o", scene.at("missing/x.pam")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(scene.at("missing/x.pam") + ": cannot be created: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(".partial-"), std::string::npos) << r.err;
}

TEST(SidecarWrite, AFailureGivesItsReason) {
    const std::string device = "/dev/full";
    if (reelhost::fileKind(device) == reelhost::FileKind::Missing) GTEST_SKIP() << "no " << device;
    Scene scene;
    const Outcome r = run({"open", scene.first, "-o", scene.at("g.pam"), "--sidecar", device});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(device + ": cannot be written: no space left on the device"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scene.at("g.pam")));
}

#ifndef _WIN32
// A failed run through a dangling link leaves nothing where the link points:
// the image was never written there in place.
TEST(DanglingLink, GetsNothingFromAFailedRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Scene scene;
    fs::create_directory(scene.at("elsewhere"));
    fs::create_symlink(scene.at("elsewhere/new.pam"), scene.at("d.pam"));
    const Outcome r = run({"open", scene.first, "-o", scene.at("d.pam"), "--sidecar", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(scene.at("d.pam"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(scene.at("elsewhere/new.pam")))) << r.err;
    EXPECT_TRUE(partials(scene.at("elsewhere")).empty());
    // Given as an input, it names no file.
    EXPECT_EQ(reelhost::fileKind(scene.at("d.pam")), reelhost::FileKind::Missing);
}

// The folder that holds the temporary files is renamed during the run: they
// are removed where they went.
TEST(Cleanup, FollowsAFolderRenamedDuringTheRun) {
    Scene scene;
    fs::create_directory(scene.at("before"));
    {
        reelhost::PendingGroup group;
        writeText(group.add(scene.at("before/x.rpk")).path(), "unfinished");
        fs::rename(scene.at("before"), scene.at("after"));
    }
    EXPECT_TRUE(partials(scene.at("after")).empty()) << partials(scene.at("after")).front();
}

// frames' cleanup after a failure takes only what this run made: a link as
// the output folder, or above it, stays.
struct LinkedFolder {
    const char* name;
    const char* link;    // made in the scene's folder
    const char* points;  // where it points, in the scene's folder
    const char* output;  // frames' -o, in the scene's folder
};

class FramesCleanup : public ::testing::TestWithParam<LinkedFolder> {};

TEST_P(FramesCleanup, LeavesTheLinksItDidNotMake) {
    const LinkedFolder& c = GetParam();
    Scene scene;
    fs::create_symlink(scene.at(c.points), scene.at(c.link));
    const Outcome r = run({"frames", scene.first, "-o", scene.at(c.output)});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(scene.at(c.link)))) << r.err;
    EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
}

const LinkedFolder LinkedFolders[] = {
    {"TheFolderIsADanglingLink", "out", "nowhere", "out"},
    {"AFolderAboveIsADanglingLink", "up", "nowhere", "up/out"},
    {"TheFolderIsALoopingLink", "loop", "loop", "loop"},
};

INSTANTIATE_TEST_SUITE_P(Links, FramesCleanup, ::testing::ValuesIn(LinkedFolders),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

// Names as messages and pasted commands carry them.
struct PrintedName {
    const char* name;
    std::string text, printable, shellWord;
};

class PrintedNames : public ::testing::TestWithParam<PrintedName> {};

TEST_P(PrintedNames, StayOneLineAndPasteAsOneWord) {
    const PrintedName& c = GetParam();
    EXPECT_EQ(reelhost::printable(c.text), c.printable);
    EXPECT_EQ(reelhost::shellWord(c.text), c.shellWord);
#ifndef _WIN32
    // What a shell makes of the word: the name again, and nothing run.
    Scene scene;
    const std::string script = scene.at("word.sh"), got = scene.at("word.out");
    writeText(script, "printf '%s' " + reelhost::shellWord(c.text) + " > " + reelhost::shellWord(got) + "\n");
    ASSERT_EQ(std::system(("cd " + reelhost::shellWord(scene.folder) + " && bash " + script).c_str()), 0);
    EXPECT_EQ(bytesOf(got), c.text);
    EXPECT_FALSE(fs::exists(scene.at("PWNED")));
#endif
}

const PrintedName PrintedNameCases[] = {
    {"Plain", "frames/strip.reelpack", "frames/strip.reelpack", "frames/strip.reelpack"},
    {"Utf8", u8"snímky 日本", u8"snímky 日本", u8"'snímky 日本'"},
    {"ACommandInside", "x;touch PWNED;echo", "x;touch PWNED;echo", "'x;touch PWNED;echo'"},
    {"AQuote", "it's $HOME", "it's $HOME", "'it'\\''s $HOME'"},
    {"ANewline", "a\nb\tc", "a\\nb\\tc", "$'a\\nb\\tc'"},
    {"AnEscape", "a\x1b[2Jb'", "a\\x1B[2Jb'", "$'a\\x1B[2Jb\\''"},
    {"AC1Control", "a\xc2\x9b" "b", "a\\xC2\\x9Bb", "$'a\\xC2\\x9Bb'"},
};

INSTANTIATE_TEST_SUITE_P(Names, PrintedNames, ::testing::ValuesIn(PrintedNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name with a newline still ends a run with one line, and frames prints a
// pack command that runs nothing else.
TEST(PrintedNames, AFailureIsOneLineAndThePackCommandIsQuoted) {
    Scene scene;
    const Outcome failed = run({"open", scene.first, "-o", scene.at("no\nfolder/x.pam")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.find('\n'), failed.err.size() - 1) << failed.err;
    const std::string folder = scene.at("x;touch PWNED;echo");
    const Outcome r = run({"frames", scene.first, "-o", folder});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("reelhost pack " + reelhost::shellWord(folder) + " --fields "), std::string::npos) << r.out;
}

}  // namespace
