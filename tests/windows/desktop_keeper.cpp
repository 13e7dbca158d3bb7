// Holds wine's desktop for a whole test run. The desktop process (explorer)
// exits about half a minute after its last user, and the next test that shows
// a window starts it again: as that test's child it keeps the test's output
// pipe open, and ctest waits for it until it exits once more. Started before
// ctest, outside its pipes, this keeps the one desktop alive until the server
// is stopped.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    GetDesktopWindow();
    Sleep(INFINITE);
    return 0;
}
