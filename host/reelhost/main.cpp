// reelhost: the stand-in editor on the command line. It loads the file-format
// module and turns strips into grid images and back.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "command_line.h"

int main(int argc, char** argv) {
    // Images come from standard input and go to standard output in pipes: no
    // newline translation, and text lines end as they do on the machine that
    // reads them.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return reelhost::runCommandLine(argc, argv, std::cout, std::cerr);
}
