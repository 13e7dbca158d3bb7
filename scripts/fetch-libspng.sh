#!/bin/bash
# Fetches libspng, the PNG library of the host tools, from Debian's source
# package into build/sources and unpacks its upstream tarball, once. Debian has
# no mingw build of it; cmake/libspng.cmake compiles these sources with our
# toolchain. The version and the tarball's checksum are pinned: a different
# upstream release is refused rather than built untested.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VERSION=0.7.3
DEBIAN_VERSION=0.7.3-3
SHA256=a50cadbe808ffda1a7fab17d145f52a23b163f34b3eb3696c7ecb5a52340fc1d
DEST="$ROOT/build/sources"
TARBALL="libspng_$VERSION.orig.tar.gz"

[ -f "$DEST/libspng-$VERSION/spng/spng.c" ] && exit 0
mkdir -p "$DEST"
cd "$DEST"
if [ ! -f "$TARBALL" ]; then
  # Needs deb-src entries, which scripts/install-deps.sh adds.
  apt-get source -q --download-only "libspng=$DEBIAN_VERSION" >/dev/null
fi
echo "$SHA256  $TARBALL" | sha256sum -c --quiet - || { echo "$DEST/$TARBALL is not libspng $VERSION as pinned" >&2; exit 1; }
rm -rf "libspng-$VERSION.partial"
mkdir "libspng-$VERSION.partial"
tar -xzf "$TARBALL" -C "libspng-$VERSION.partial" --strip-components=1
mv "libspng-$VERSION.partial" "libspng-$VERSION"
