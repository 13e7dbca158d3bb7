#!/bin/bash
# Installs what is missing, then configures and builds the given presets
# (default: mingw, the DLL and the stand-in host). The linux preset alone, the
# native programs, installs only what the native build needs.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(mingw)
if [ "${presets[*]}" = linux ]; then
  "$ROOT/scripts/install-deps.sh" --native
else
  "$ROOT/scripts/install-deps.sh"
fi
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}"
done
