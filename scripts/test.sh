#!/bin/bash
# Builds the configurations and runs every test: the DLL under wine in a
# virtual X server (with the native Release program compared against the
# Windows one), and natively under the sanitizers at 32 and 64 bits.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
"$ROOT/scripts/build.sh" mingw native native64 linux
source "$ROOT/scripts/wine-env.sh"

# ctest waits for the pipes of wine's helper processes; starting a persistent
# server and its helpers first, outside ctest, keeps each test fast. The warm-up
# call is required: without it the helpers are born inside the first test.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  ctest --preset mingw -j "${JOBS:-$(nproc)}"; rc=$?
  wineserver -k </dev/null >/dev/null 2>&1
  exit $rc'
ctest --preset native -j "${JOBS:-$(nproc)}"
ctest --preset native64 -j "${JOBS:-$(nproc)}"
