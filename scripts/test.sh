#!/bin/bash
# Builds every configuration and runs every test: the DLL under wine in a
# virtual X server (with the native Release program compared against the
# Windows one), and the portable parts natively under the sanitizers.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
"$ROOT/scripts/build.sh" mingw native linux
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
