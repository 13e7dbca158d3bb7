// Writing a file from its start without O_TRUNC on an empty one: it must still
// empty a file that holds something, and give the system's reason.
#include "system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The prefix keeps these names apart from other files in the shared temporary folder.
std::string scratch(const char* name) { return ::testing::TempDir() + "rewrite_open_" + name; }

// Reads raw bytes, whitespace included. A file that cannot be opened gives an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Takes over the descriptor and closes it. A failed ASSERT_GE leaves only this function, so the
// calling test goes on.
void writeThrough(int fd, const std::string& bytes) {
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

TEST(OpenForRewrite, EmptiesAFileThatHoldsSomethingAndCreatesAMissingOne) {
    const std::string full = scratch("full"), missing = scratch("missing");
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // it is reopened. Without emptying, "new" would leave "newonger earlier content".
    std::ofstream(full, std::ios::binary) << "a longer earlier content";
    ::unlink(missing.c_str());
    writeThrough(host::openForRewrite(full, O_WRONLY), "new");
    writeThrough(host::openForRewrite(missing, O_RDWR), "made");
    EXPECT_EQ(contents(full), "new");
    EXPECT_EQ(contents(missing), "made");
    ::unlink(full.c_str());
    ::unlink(missing.c_str());
}

TEST(OpenForRewrite, AFolderGivesTheSystemsReason) {
    const std::string folder = scratch("folder");
    ::mkdir(folder.c_str(), 0755);
    // Cleared so that EISDIR below can only come from what follows.
    errno = 0;
    EXPECT_EQ(host::openForRewrite(folder, O_WRONLY), -1);
    EXPECT_EQ(errno, EISDIR);
    ::rmdir(folder.c_str());
}

}  // namespace
