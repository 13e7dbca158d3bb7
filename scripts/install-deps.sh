#!/bin/bash
# Installs on Debian 12 what is missing, then fetches the sources of the
# libraries that Debian builds for Linux only.
#   install-deps.sh [--native [--gimp] | --cross] [PACKAGE...]
# With --native only what the native program's build needs (no wine, no
# mingw), and with --gimp GIMP too, for the plug-in; with --cross that and the
# cross toolchain and wine, for the Windows program alone (what ./reelhost
# --windows builds); otherwise also GIMP and the test tools. Further packages
# named as arguments come too, e.g. clang for the fuzz build.
set -euo pipefail

NATIVE_PACKAGES=(cmake ninja-build g++ libcli11-dev zlib1g-dev libisal-dev libdeflate-dev)
CROSS_PACKAGES=(g++-mingw-w64-i686 binutils-mingw-w64-i686 libz-mingw-w64-dev wine wine32:i386 fonts-wine locales)
TEST_PACKAGES=(
  xvfb xauth x11-apps imagemagick
  googletest libstb-dev
  gcc-multilib g++-multilib zlib1g-dev:i386 icoutils python3
  python3-dev python3-pybind11 python3-numpy python3-pil python3-pytest
  python3-dask python3-distributed python3-psutil
)
# GIMP and its plug-in headers, for the GIMP plug-in and its tests, and what
# the desktop files are tested with; without GIMP's recommends, which bring a
# desktop (help, fonts, tools) and take most of the install's time.
GIMP_PACKAGES=(gimp libgimp2.0-dev shared-mime-info xdg-utils libglib2.0-bin)
GIMP=()
PACKAGES=("${NATIVE_PACKAGES[@]}")
windows=1
case "${1:-}" in
  --native)
    shift; windows=""
    if [ "${1:-}" = --gimp ]; then shift; GIMP=("${GIMP_PACKAGES[@]}"); fi ;;
  --cross) shift; PACKAGES+=("${CROSS_PACKAGES[@]}") ;;
  *) PACKAGES+=("${CROSS_PACKAGES[@]}" "${TEST_PACKAGES[@]}"); GIMP=("${GIMP_PACKAGES[@]}") ;;
esac
PACKAGES+=("$@")

HERE="$(dirname "${BASH_SOURCE[0]}")"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
# libspng comes as Debian's source package, so apt needs its source entries:
# the binary entries' archive, bookworm only.
SOURCES=/etc/apt/sources.list.d/debian-src.sources
updated=""
if [ ! -f "$SOURCES" ]; then
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee "$SOURCES" >/dev/null
  $SUDO apt-get update -q
  updated=1
fi

APT_UPDATED=$updated "$HERE/install-packages.sh" "${PACKAGES[@]}" --no-install-recommends "${GIMP[@]}"

# Wine reads argv in the locale's character set: without cs_CZ.UTF-8 generated,
# every name outside ASCII arrives changed.
if [ -n "$windows" ] && ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf8'; then
  echo "enabling the locale cs_CZ.UTF-8 in /etc/locale.gen and generating it (wine's code page 1250 and its" \
    "non-ASCII file names need it; the system's own locale stays as it is)" >&2
  $SUDO sed -i 's/^# *\(cs_CZ.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  $SUDO locale-gen >/dev/null
fi

"$HERE/fetch-libspng.sh"
