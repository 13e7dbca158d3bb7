#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "system.h"

namespace reelhost {

// The ANSI argv loses every character outside the code page: the wide
// command line carries any name.
std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(host::utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

// Images come from standard input and go to standard output in pipes: no
// newline translation, and text lines end as they do on the machine that
// reads them. Texts are UTF-8.
void prepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace reelhost
