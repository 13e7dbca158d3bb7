// reelhost: the stand-in editor on the command line. It loads the file-format
// module and turns strips into grid images and back.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "console_cancel.h"
#include "system.h"

#ifndef _WIN32
// Before the libraries' initialisers and main, and in the program alone (not
// in the tests, nor the plug-in): a cancel that comes while it loads waits.
__attribute__((section(".preinit_array"), used)) static void (*const holdCancels)() = reelhost::holdCancelSignals;
#endif

int main(int argc, char** argv) {
    reelhost::installCancelHandlers();  // before anything, so that no cancel is lost
    const std::vector<std::string> arguments = reelhost::programArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    reelhost::prepareStandardStreams();
    return reelhost::runCommandLine(int(arguments.size()), pointers.data(), std::cout, std::cerr);
}
