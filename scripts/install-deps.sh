#!/bin/bash
# Installs the cross toolchain, wine and test tools on Debian 12 when any is
# missing, and any further packages named as arguments.
set -euo pipefail

PACKAGES=(
  g++-mingw-w64-i686 binutils-mingw-w64-i686 libz-mingw-w64-dev
  wine wine32:i386 fonts-wine
  xvfb xauth x11-apps imagemagick
  cmake ninja-build googletest libstb-dev libcli11-dev
  gcc-multilib g++-multilib icoutils
)
PACKAGES+=("$@")  # what a caller needs beyond these, e.g. clang for the fuzz build

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
echo "installing: ${missing[*]}" >&2
dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
