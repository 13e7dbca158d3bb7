// reelhost: the stand-in editor on the command line. It loads the file-format
// module and turns strips into grid images and back.
#include <iostream>

#include "command_line.h"
#include "console_cancel.h"

int main(int argc, char** argv) {
    reelhost::installCancelHandlers();  // before anything, so that no cancel is lost
    return reelhost::runCommandLine(argc, argv, std::cout, std::cerr);
}
