#!/bin/bash
# Installs what is missing, then configures and builds the given presets
# (default: mingw, the DLL and the stand-in host).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
"$ROOT/scripts/install-deps.sh"
presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(mingw)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}"
done
