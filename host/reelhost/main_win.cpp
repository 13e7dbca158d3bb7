// reelhost: the stand-in editor on the command line. It loads the file-format
// module and turns strips into grid images and back.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "console_cancel.h"
#include "system.h"

int main() {
    reelhost::installCancelHandlers();  // before anything, so that no cancel is lost
    // The ANSI argv loses every character outside the code page: the wide
    // command line carries any name, and the commands take it as UTF-8.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(host::utf8FromWide(wide[i]));
    LocalFree(wide);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // Images come from standard input and go to standard output in pipes: no
    // newline translation, and text lines end as they do on the machine that
    // reads them. Texts are UTF-8.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    return reelhost::runCommandLine(count, argv.data(), std::cout, std::cerr);
}
