#!/bin/bash
# Installs the Python package reelpack for Debian's /usr/bin/python3 and the
# user who runs this: Debian's packages it needs through apt (no pip), then the
# extension built with the linux preset's release flags, copied with the
# package's Python files into that user's site-packages
# (`/usr/bin/python3 -m site --user-site`). Afterwards
# `/usr/bin/python3 -c 'import reelpack'` works from any folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
# Pillow for reelpack.pillow, pytest for its tests, Dask for reelpack.dask.
"$ROOT/scripts/install-deps.sh" --native python3-dev python3-pybind11 python3-numpy python3-pil python3-pytest \
  python3-dask python3-distributed
cmake --preset linux >/dev/null
cmake --build --preset linux --target _reelpack -j "${JOBS:-$(nproc)}"

SITE="$(/usr/bin/python3 -m site --user-site)"
mkdir -p "$SITE"
# The new package beside the old one first, then swapped in: an install that
# fails leaves the previous one as it was.
NEW="$(mktemp -d "$SITE/.reelpack-new.XXXXXX")"
trap 'rm -rf "$NEW"' EXIT
# The package's own files and the extension just built; nothing else that
# the build folder may hold from earlier builds.
mkdir "$NEW/reelpack"
cp python/reelpack/*.py python/reelpack/*.pyi python/reelpack/py.typed build/linux/python/reelpack/_reelpack.*.so \
  "$NEW/reelpack/"
rm -rf "$SITE/reelpack.old"
[ -e "$SITE/reelpack" ] && mv "$SITE/reelpack" "$SITE/reelpack.old"
mv "$NEW/reelpack" "$SITE/reelpack"
rm -rf "$SITE/reelpack.old"
(cd / && /usr/bin/python3 -c 'import reelpack, reelpack.pillow; print("installed reelpack in", reelpack.__path__[0])')
