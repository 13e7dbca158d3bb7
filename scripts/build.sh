#!/bin/bash
# Installs what is missing, then configures and builds the given presets
# (default: mingw, the DLL and the stand-in host). The linux preset alone, the
# native programs, installs only what the native build needs.
#   build.sh [--programs] [PRESET...]
# --programs: the mingw preset's programs alone (reelhost.exe, the DLL, the
# support library; no tests), from the cross toolchain and wine alone, as
# ./reelhost --windows builds it on a machine set up for the native program.
# Without it, mingw is built whole again.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
programs=OFF
if [ "${1:-}" = --programs ]; then
  programs=ON
  shift
fi
presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(mingw)
if [ "${presets[*]}" = linux ]; then
  "$ROOT/scripts/install-deps.sh" --native
elif [ "$programs" = ON ]; then
  "$ROOT/scripts/install-deps.sh" --cross
else
  "$ROOT/scripts/install-deps.sh"
fi
for preset in "${presets[@]}"; do
  options=()
  # The linux preset is programs only by its own definition.
  [ "$preset" != mingw ] || options=(-DREELPACK_PROGRAMS_ONLY=$programs)
  cmake --preset "$preset" "${options[@]}" >/dev/null
  cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}"
done
