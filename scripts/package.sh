#!/bin/bash
# Makes the release packages in build/packages, named after the project's
# version: reelpack-VERSION-win32.zip (reelpack.dll for the editor, and
# reelhost.exe with HOSTKIT.dll, from the mingw preset) and
# reelhost-VERSION-linux-x86_64.tar.gz (the native program, from the linux
# preset, with the GIMP plug-in and the desktop files), and the Python
# package's wheel reelpack-VERSION-cp311-cp311-linux_x86_64.whl. Each package
# is then unpacked into a fresh folder and its program run (the wheel
# imported) from there on a sample strip; the Linux one's install script also
# installs and uninstalls the plug-in for a private HOME.
#   scripts/package.sh [--bare-debian]
# --bare-debian also runs the Linux program in a minimal Debian 12 (debootstrap
# --variant=minbase into build/debian12, kept for the next run; needs root):
# open, save, frames and pack on a sample strip, each round trip compared.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
BARE=""
case "${1:-}" in
  --bare-debian) BARE=1 ;;
  "") ;;
  *) echo "usage: $0 [--bare-debian]" >&2; exit 2 ;;
esac
"$ROOT/scripts/build.sh" mingw linux
"$ROOT/scripts/install-deps.sh" --native unzip >/dev/null  # the check below unpacks the zip
OUT="$ROOT/build/packages"
rm -rf "$OUT"
mkdir -p "$OUT"
for preset in mingw linux; do
  (cd "build/$preset" && cpack -B "$OUT" >/dev/null)
done
rm -rf "$OUT/_CPack_Packages"

try=$(mktemp -d)
trap 'rm -rf "$try"' EXIT
trap 'exit 130' INT TERM HUP
build/linux/bin/mkstrip -o "$try/sample.rpk" -n 4 -W 8 -H 6 >/dev/null
for package in "$OUT"/*.zip "$OUT"/*.tar.gz; do
  name=$(basename "$package")
  mkdir "$try/unpacked" "$try/home"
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
    plugin="$top/lib/gimp/2.0/plug-ins/file-reelpack"
    [ -x "$plugin" ] || { echo "package: $name holds no GIMP plug-in (is libgimp2.0-dev installed?)" >&2; exit 1; }
    HOME="$try/home" "$top/share/reelpack/install-gimp-plugin.sh" >/dev/null
    cmp -s "$try/home/.config/GIMP/2.10/plug-ins/file-reelpack" "$plugin" &&
      grep -qx "TryExec=$top/bin/reelhost" "$try/home/.local/share/thumbnailers/reelpack.thumbnailer" ||
      { echo "package: the install script of $name did not install the plug-in and the thumbnailer" >&2; exit 1; }
    HOME="$try/home" "$top/share/reelpack/install-gimp-plugin.sh" --uninstall >/dev/null
    [ -z "$(ls -A "$try/home")" ] || { echo "package: the uninstall of $name left files" >&2; exit 1; }
  fi
  echo "$OUT/$name: $version, $(stat -c %s "$package") bytes"
  (cd "$try/unpacked" && find . ! -type d | sort | sed 's|^\./|    |')
  rm -rf "$try/unpacked" "$try/home"
done

# The Python package's wheel beside them, from the linux preset's build; it is
# then unpacked and imported, and must take ISA-L from itself.
cmake --build --preset linux --target _reelpack -j "${JOBS:-$(nproc)}" >/dev/null
extension=$(ls build/linux/python/reelpack/_reelpack.*.so)
isal=$(ldd "$extension" | awk '/libisal/ {print $3}')
version=$(sed -n 's/^set(REELPACK_VERSION \(.*\))$/\1/p' CMakeLists.txt)
wheel=$(/usr/bin/python3 scripts/make-wheel.py "$version" "$OUT" python/reelpack "$extension" "$isal" \
  /usr/share/doc/libisal2/copyright)
mkdir "$try/wheel"
(cd "$try/wheel" && /usr/bin/python3 -m zipfile -e "$wheel" .)
ldd "$try/wheel/reelpack/"_reelpack.*.so | grep -q "libisal.so.2 => $try/wheel/reelpack/" ||
  { echo "package: the wheel's extension does not take its own ISA-L" >&2; exit 1; }
(cd "$try" && PYTHONPATH="$try/wheel" /usr/bin/python3 -c 'import reelpack; assert reelpack.info("sample.rpk").frames == 4') ||
  { echo "package: the wheel's reelpack cannot describe a strip" >&2; exit 1; }
echo "$wheel: reelpack $version for /usr/bin/python3, $(stat -c %s "$wheel") bytes"
(cd "$try/wheel" && find . ! -type d | sort | sed 's|^\./|    |')
rm -rf "$try/wheel"

[ -n "$BARE" ] || exit 0
DEBIAN="$ROOT/build/debian12"
if [ ! -x "$DEBIAN/bin/sh" ]; then
  "$ROOT/scripts/install-deps.sh" --native debootstrap >/dev/null
  mirror=$("$ROOT/scripts/debian-mirror.sh")
  rm -rf "$DEBIAN.partial"  # what an interrupted run left
  echo "package: debootstrap of a minimal Debian 12 from $mirror into $DEBIAN (a few minutes, once)" >&2
  debootstrap --variant=minbase bookworm "$DEBIAN.partial" "$mirror" >/dev/null
  mv "$DEBIAN.partial" "$DEBIAN"
fi
linux_package=$(ls "$OUT"/reelhost-*-linux-*.tar.gz)
folder=$(basename "$linux_package" .tar.gz)
rm -rf "$DEBIAN/opt/$folder" "$DEBIAN/tmp/try"
tar -xzf "$linux_package" -C "$DEBIAN/opt"
mkdir "$DEBIAN/tmp/try"
cp "$try/sample.rpk" "$DEBIAN/tmp/try/"
# The program finds its libraries through /proc/self/exe, as on any running system.
mount -t proc proc "$DEBIAN/proc"
trap 'umount "$DEBIAN/proc"; rm -rf "$try"' EXIT
chroot "$DEBIAN" /bin/sh -euc "cd /tmp/try; reelhost=/opt/$folder/bin/reelhost
  \$reelhost open sample.rpk -o grid.png >/dev/null; \$reelhost save grid.png -o saved.rpk >/dev/null
  \$reelhost frames sample.rpk -o frames >/dev/null
  \$reelhost pack frames --fields frames/strip.reelpack -o packed.rpk >/dev/null
  cmp sample.rpk saved.rpk; cmp sample.rpk packed.rpk" ||
  { echo "package: $folder does not work in a bare Debian 12" >&2; exit 1; }
echo "$folder: open, save, frames and pack give the strip back in a bare Debian 12" \
  "($(chroot "$DEBIAN" dpkg-query -W -f='.\n' | wc -l) packages, debootstrap --variant=minbase)"
