// The reason a file cannot be opened, when the C runtime gives none: at its
// limit of open streams the Windows runtime leaves errno at 0, which strerror
// would call "Success".
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "host_error.h"
#include "stdio_file.h"
#include "strip_builder.h"

namespace {

TEST(StdioFile, AtTheLimitOfOpenFilesTheReasonIsNotSuccess) {
    strip::TempFiles files;
    const std::string held = files.path("held"), target = files.path("refused.png");
    strip::writeBytes(held, {1});
    std::vector<std::FILE*> open;
    while (open.size() < 20000) {
        std::FILE* file = std::fopen(held.c_str(), "rb");
        if (!file) break;
        open.push_back(file);
    }
    std::string message;
    try {
        reelhost::StdioFile refused(target, "wb");
    } catch (const host::HostError& e) {
        // The undefined-behaviour sanitizer checks the call through a pipe of its own.
        for (int end = 0; end < 2 && !open.empty(); ++end) {
            std::fclose(open.back());
            open.pop_back();
        }
        message = e.what();
    }
    for (std::FILE* file : open) std::fclose(file);
    if (open.size() == 20000) GTEST_SKIP() << "no limit of open files met";

    const std::string start = target + ": cannot be created: ";
    EXPECT_EQ(message.rfind(start, 0), 0u) << message;
    EXPECT_EQ(message.find("Success"), std::string::npos) << message;
    const std::string reason = message.substr(start.size());
    EXPECT_TRUE(reason == "the system gave no reason" || reason == "Too many open files") << message;
}

}  // namespace
