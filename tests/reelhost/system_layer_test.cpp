// reelhost's files on either system: any name round-trips, two writers of one
// target never share a temporary file, a device is written in place and a
// file that another run puts in place meanwhile is not taken for one, and a
// full device, a named pipe and the system's texts are told in plain words.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "command_line.h"
#include "commands.h"
#include "host_error.h"
#include "input_file.h"
#include "pending_file.h"
#include "spill_file.h"
#include "strip_builder.h"
#include "text_files.h"
#include "test_host.h"

namespace {

namespace fs = std::filesystem;

// Names outside ASCII, and outside the ANSI code page (日本), through every
// command that reads or writes a file.
TEST(FileNames, RoundTripThroughOpenSaveFramesAndPack) {
    strip::TempFiles files;
    const std::string original = files.path("strip.rpk");
    strip::writeStrip(original, strip::savedTrailer(5, 4, 3, 2));
    const fs::path folder = fs::path(original).parent_path() / fs::u8path(u8"názvy 日本");
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto in = [&](const char* name) { return (folder / fs::u8path(name)).u8string(); };
    const std::string strip = in(u8"日本.rpk"), image = in(u8"žluťoučký kůň.png"), saved = in(u8"uložený 日本.rpk"),
                      frames = in(u8"snímky"), packed = in(u8"znovu 日本.rpk");
    fs::copy_file(original, fs::u8path(strip));

    host::TestHost host{testModule()};
    std::ostringstream out;
    reelhost::openStrip(host, {strip, image, "", ""}, out);
    reelhost::SaveRequest save;
    save.image = image;
    save.strip = saved;
    save.headless.autoClose = true;
    reelhost::saveStrip(host, save, out);
    reelhost::writeFrames(host, {strip, frames}, out);
    reelhost::PackRequest pack;
    pack.images = {frames};
    pack.fieldsFile = frames + "/" + reelhost::FramesFieldsName;
    pack.strip = packed;
    reelhost::packStrip(host, pack, out);

    const std::string expected = bytesOf(original);
    EXPECT_EQ(bytesOf(saved), expected);
    EXPECT_EQ(bytesOf(packed), expected);
    EXPECT_TRUE(fs::exists(fs::u8path(frames) / "frame_0004.png"));
    EXPECT_NE(out.str().find(image), std::string::npos) << "the name as given, in UTF-8: " << out.str();
    fs::remove_all(folder);
}

TEST(PendingFile, TwoWritersOfOneTargetNeverShareATemporaryFile) {
    strip::TempFiles files;
    const std::string target = files.path("shared.rpk");
    const std::string folder = fs::path(target).parent_path().string();
    {
        reelhost::PendingGroup first, second;
        const reelhost::PendingFile &one = first.add(target), &two = second.add(target);
        ASSERT_NE(one.path(), two.path());
        for (const reelhost::PendingFile* file : {&one, &two}) {
            EXPECT_EQ(file->path().rfind(folder + "/.partial-", 0), 0u) << file->path();
            EXPECT_TRUE(fs::exists(fs::u8path(file->path()))) << "not reserved when named: " << file->path();
        }
        writeText(one.path(), "first");
        writeText(two.path(), "second");
        second.commit();
        first.commit();
    }
    EXPECT_EQ(bytesOf(target), "first");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
}

// A rename over a device would replace the device itself.
TEST(PendingFile, ADeviceIsWrittenInPlaceAndKept) {
    const std::string device = "/dev/null";
    if (reelhost::fileKind(device) == reelhost::FileKind::Missing) GTEST_SKIP() << "no " << device;
    {
        reelhost::PendingGroup group;
        EXPECT_EQ(group.add(device).path(), device);
        group.commit();
    }
    EXPECT_NE(reelhost::fileKind(device), reelhost::FileKind::Missing);
    EXPECT_NE(reelhost::fileKind(device), reelhost::FileKind::Regular);
}

// Another run renames its file into place while this one looks at the name:
// seen missing, then listed, it is a file all the same. Under wine the two
// looks are far enough apart for the rename to fall between them.
TEST(PendingFile, AFileRenamedIntoPlaceMeanwhileIsNoDevice) {
    strip::TempFiles files;
    constexpr int Rounds = 400;
    std::vector<fs::path> ready, targets;
    for (int i = 0; i < Rounds; ++i) {
        ready.push_back(fs::u8path(files.path("ready")));
        targets.push_back(fs::u8path(files.path("target")));
        writeText(ready.back().u8string(), "new");
    }
    std::atomic<int> next{-1};
    std::thread other([&] {
        for (int i = 0; i < Rounds; ++i) {
            while (next.load() < i) std::this_thread::yield();
            fs::rename(ready[size_t(i)], targets[size_t(i)]);
        }
    });
    int devices = 0;
    for (int i = 0; i < Rounds; ++i) {
        next.store(i);
        devices += reelhost::writtenInPlace(targets[size_t(i)].u8string());
    }
    other.join();
    EXPECT_EQ(devices, 0) << "of " << Rounds << " files renamed into place were taken for devices";
}

class FullDevice : public ::testing::TestWithParam<const char*> {};

// The same words for either image format, with the file's name.
TEST_P(FullDevice, OpenSaysTheDeviceIsFull) {
    const std::string device = "/dev/full";
    if (reelhost::fileKind(device) == reelhost::FileKind::Missing) GTEST_SKIP() << "no " << device;
    strip::TempFiles files;
    const std::string strip = files.path("strip.rpk");
    strip::writeStrip(strip, strip::savedTrailer(40, 64, 48, 0));
    host::TestHost host{testModule()};
    std::ostringstream out;
    try {
        reelhost::openStrip(host, {strip, device, files.path("full.reelpack"), GetParam()}, out);
        ADD_FAILURE() << "wrote onto a full device";
    } catch (const host::HostError& e) {
        EXPECT_NE(std::string(e.what()).find(device + ": cannot be written: no space left on the device"),
                  std::string::npos)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, FullDevice, ::testing::Values("png", "pam"));

TEST(InputFile, ANamedPipeIsCalledOne) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows program cannot make a POSIX named pipe";
#else
    strip::TempFiles files;
    const std::string pipe = files.path("pipe.rpk");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const char* args[] = {"reelhost", "info", pipe.c_str()};
    std::ostringstream out, err;
    EXPECT_NE(reelhost::runCommandLine(3, args, out, err), 0);
    EXPECT_NE(err.str().find(pipe + " is a named pipe"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("does not exist"), std::string::npos) << err.str();
#endif
}

// Under wine a person finds the file by its name on the machine, not by a drive letter.
TEST(SpillFile, IsNamedByItsRealPath) {
#ifdef _WIN32
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) GTEST_SKIP() << "not under wine";
#endif
    host::SpillFile file("");
    ASSERT_FALSE(file.path().empty());
    EXPECT_EQ(file.path().front(), '/') << file.path();
    EXPECT_NE(file.path().find("reelhost-grid-"), std::string::npos) << file.path();
}

TEST(SystemErrorText, GivesPlainWordsAndNoUnfilledInsert) {
#ifndef _WIN32
    GTEST_SKIP() << "only Windows' texts carry inserts and another encoding";
#else
    EXPECT_EQ(host::systemErrorText(ERROR_DISK_FULL), "no space left on the device");
    EXPECT_EQ(host::systemErrorText(ERROR_ACCESS_DENIED), "permission denied");
    EXPECT_EQ(host::systemErrorText(ERROR_NO_DATA), "the reader closed the pipe");
    for (long code : {ERROR_BAD_EXE_FORMAT, ERROR_MOD_NOT_FOUND, ERROR_WRONG_DISK}) {
        const std::string text = host::systemErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find('%'), std::string::npos) << code << ": " << text;
    }
#endif
}

}  // namespace
