#!/bin/bash
# Makes the release packages in build/packages, named after the project's
# version: reelpack-VERSION-win32.zip (reelpack.dll for the editor, and
# reelhost.exe with HOSTKIT.dll, from the mingw preset) and
# reelhost-VERSION-linux-x86_64.tar.gz (the native program, from the linux
# preset). Each package is then unpacked into a fresh folder and its program
# run from there on a sample strip.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
"$ROOT/scripts/build.sh" mingw linux
OUT="$ROOT/build/packages"
rm -rf "$OUT"
mkdir -p "$OUT"
for preset in mingw linux; do
  (cd "build/$preset" && cpack -B "$OUT" >/dev/null)
done
rm -rf "$OUT/_CPack_Packages"

try=$(mktemp -d)
trap 'rm -rf "$try"' EXIT
build/linux/bin/mkstrip -o "$try/sample.rpk" -n 4 -W 8 -H 6 >/dev/null
for package in "$OUT"/*.zip "$OUT"/*.tar.gz; do
  name=$(basename "$package")
  mkdir "$try/unpacked"
  case "$package" in
    *.zip) unzip -q "$package" -d "$try/unpacked" ;;
    *) tar -xzf "$package" -C "$try/unpacked" ;;
  esac
  folder=${name%.zip}; folder=${folder%.tar.gz}
  top="$try/unpacked/$folder"
  if [ -f "$top/reelhost.exe" ]; then
    source "$ROOT/scripts/wine-env.sh"
    # Relative paths: under wine a leading / would read as an option.
    (cd "$try" && wine "unpacked/$folder/reelhost.exe" info sample.rpk </dev/null >/dev/null) ||
      { echo "package: reelhost.exe from $name cannot describe a strip" >&2; exit 1; }
    version=$(wine "$top/reelhost.exe" --version </dev/null)
  else
    if ldd "$top/bin/reelhost" | grep -q "not found"; then
      echo "package: reelhost from $name lacks libraries:" >&2; ldd "$top/bin/reelhost" >&2; exit 1
    fi
    "$top/bin/reelhost" info "$try/sample.rpk" >/dev/null ||
      { echo "package: reelhost from $name cannot describe a strip" >&2; exit 1; }
    version=$("$top/bin/reelhost" --version)
  fi
  echo "$OUT/$name: $version, $(du -h "$package" | cut -f1)"
  (cd "$try/unpacked" && find . -type f | sort | sed 's/^\./    /')
  rm -rf "$try/unpacked"
done
