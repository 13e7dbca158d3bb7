#!/bin/bash
# Fetches the libraries of the host tools that are built from Debian's source
# packages into build/sources, once each, and unpacks their upstream tarballs:
# libspng, which Debian builds for Linux only, and zlib, with our patch to its
# inflate (cmake/patches). cmake/libspng.cmake and cmake/zlib.cmake compile
# them with our toolchain. Versions and checksums are pinned: a different
# upstream release is refused rather than built untested.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEST="$ROOT/build/sources"
PATCHES="$ROOT/cmake/patches"

# fetch NAME VERSION PACKAGE=DEBIAN_VERSION TARBALL SHA256 [PATCH...]: unpacks
# TARBALL into build/sources/NAME-VERSION and applies the patches. The folder
# records what it was made from, so that a changed patch makes it anew.
fetch() {
  local name=$1 version=$2 package=$3 tarball=$4 sha256=$5
  shift 5
  local dir="$DEST/$name-$version" made="$sha256" patch
  for patch in "$@"; do made+=" $(sha256sum <"$PATCHES/$patch" | cut -d' ' -f1)"; done
  [ "$(cat "$dir/.made-from" 2>/dev/null)" = "$made" ] && return 0
  mkdir -p "$DEST"
  cd "$DEST"
  if [ ! -f "$tarball" ]; then
    # Needs deb-src entries, which scripts/install-deps.sh adds.
    apt-get source -q --download-only "$package" >/dev/null
  fi
  echo "$sha256  $tarball" | sha256sum -c --quiet - || { echo "$DEST/$tarball is not $name $version as pinned" >&2; exit 1; }
  rm -rf "$dir" "$dir.partial"
  mkdir "$dir.partial"
  tar -xf "$tarball" -C "$dir.partial" --strip-components=1
  for patch in "$@"; do patch -s -p1 -d "$dir.partial" <"$PATCHES/$patch"; done
  echo "$made" >"$dir.partial/.made-from"
  mv "$dir.partial" "$dir"
}

fetch libspng 0.7.3 libspng=0.7.3-3 libspng_0.7.3.orig.tar.gz \
  a50cadbe808ffda1a7fab17d145f52a23b163f34b3eb3696c7ecb5a52340fc1d
fetch zlib 1.2.13 zlib=1:1.2.13.dfsg-1 zlib_1.2.13.dfsg.orig.tar.bz2 \
  71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1 zlib-inflate-copies.patch
