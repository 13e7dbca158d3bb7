#!/bin/bash
# Builds the configurations and runs every test: the DLL under wine in a
# virtual X server (with the native Release program compared against the
# Windows one), natively under the sanitizers at 32 and 64 bits, the GIMP
# plug-in in the real GIMP, and the Python package.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
"$ROOT/scripts/build.sh" mingw native native64 linux
source "$ROOT/scripts/wine-env.sh"

# ctest waits for the pipes of wine's helper processes; starting a persistent
# server and its helpers first, outside ctest, keeps each test fast. The warm-up
# call is required: without it the helpers are born inside the first test. The
# desktop is such a helper too, and it ends when idle: the keeper holds it.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  wine build/mingw/bin/desktop_keeper.exe </dev/null >/dev/null 2>&1 &
  ctest --preset mingw -j "${JOBS:-$(nproc)}"; rc=$?
  wineserver -k </dev/null >/dev/null 2>&1
  exit $rc'
ctest --preset native -j "${JOBS:-$(nproc)}"
ctest --preset native64 -j "${JOBS:-$(nproc)}"
# The GIMP plug-in in the real GIMP, headless.
"$ROOT/tests/gimp/gimp_test.sh" "$ROOT/build/linux/bin"
# The Python package from the linux preset, under Debian's Python, Pillow and
# pytest. pytest's exit 5 (no tests collected) fails the run like a failure.
cmake --build --preset linux --target _reelpack -j "${JOBS:-$(nproc)}"
/usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests
