#!/bin/bash
# Installs for the user who runs it the GIMP plug-in that opens and exports
# strips (file-reelpack), the strip file type (application/x-reelpack) and
# the thumbnailer that file managers run for it; --uninstall takes all of it
# away again.
#   install-gimp-plugin.sh [--uninstall]
# In a checkout it builds what is missing first (the linux preset, with the
# plug-in) and installs GIMP and libgimp2.0-dev when they are missing, as
# install-deps.sh installs packages (as root or through sudo). In a release it
# installs the files that came with it, and GIMP when it is missing.
# The places: GIMP's plug-ins folder for one user, and the user's share of
# the freedesktop data (XDG_DATA_HOME, ~/.local/share by default).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
uninstall=""
case "${1:-}" in
  --uninstall) uninstall=1 ;;
  "") ;;
  *) echo "usage: $0 [--uninstall]" >&2; exit 2 ;;
esac

PLUGINS="${XDG_CONFIG_HOME:-$HOME/.config}/GIMP/2.10/plug-ins"
DATA="${XDG_DATA_HOME:-$HOME/.local/share}"
MIME="$DATA/mime"
THUMBNAILERS="$DATA/thumbnailers"
# The folders the install made, deepest first, so that an uninstall takes
# away those and no folder that was there before.
MADE="$DATA/reelpack/made-folders"

if [ -n "$uninstall" ]; then
  rm -f "$PLUGINS/file-reelpack" "$MIME/packages/reelpack-strip.xml" "$THUMBNAILERS/reelpack.thumbnailer"
  made=()
  [ ! -f "$MADE" ] || mapfile -t made < "$MADE"
  rm -f "$MADE"
  if [ -d "$MIME/packages" ]; then
    if printf '%s\n' "${made[@]}" | grep -qxF "$MIME" && [ -z "$(ls -A "$MIME/packages")" ]; then
      rm -rf "$MIME"  # all else in it is the database made from packages/
    else
      update-mime-database "$MIME"
    fi
  fi
  for folder in "${made[@]}"; do
    [ ! -d "$folder" ] || rmdir --ignore-fail-on-non-empty "$folder"
  done
  echo "removed the GIMP plug-in file-reelpack, the type application/x-reelpack and its thumbnailer"
  exit 0
fi

if [ -f "$HERE/../CMakePresets.json" ]; then
  ROOT="$(cd "$HERE/.." && pwd)"
  PROGRAM="$ROOT/build/linux/bin/reelhost"
  PLUGIN="$ROOT/build/linux/bin/file-reelpack"
  MIME_FILE="$ROOT/desktop/reelpack-strip.xml"
  THUMBNAILER="$ROOT/desktop/reelpack.thumbnailer"
  "$ROOT/scripts/install-deps.sh" --native --gimp
  # A configuration made before libgimp2.0-dev was there skipped the plug-in.
  [ -x "$PLUGIN" ] && [ -x "$PROGRAM" ] || (cd "$ROOT" && cmake --preset linux >/dev/null)
  (cd "$ROOT" && cmake --build --preset linux -j "${JOBS:-$(nproc)}")
else
  # The release: bin/, lib/ and share/ of its folder.
  PREFIX="$(cd "$HERE/../.." && pwd)"
  PROGRAM="$PREFIX/bin/reelhost"
  PLUGIN="$PREFIX/lib/gimp/2.0/plug-ins/file-reelpack"
  MIME_FILE="$PREFIX/share/mime/packages/reelpack-strip.xml"
  THUMBNAILER="$PREFIX/share/thumbnailers/reelpack.thumbnailer"
  "$HERE/install-packages.sh" --no-install-recommends gimp shared-mime-info
fi
for f in "$PROGRAM" "$PLUGIN" "$MIME_FILE" "$THUMBNAILER"; do
  [ -f "$f" ] || { echo "install-gimp-plugin: $f is missing" >&2; exit 1; }
done

made=()
[ ! -f "$MADE" ] || mapfile -t made < "$MADE"
for folder in "$PLUGINS" "$MIME/packages" "$THUMBNAILERS" "${MADE%/*}"; do
  f=$folder
  while [ ! -e "$f" ]; do made+=("$f"); f=${f%/*}; done
  mkdir -p "$folder"
done
# A folder's name sorts after its parent's: in reverse the deepest come first.
printf '%s\n' "${made[@]}" | sort -ru > "$MADE"
# Each file is written under a temporary name beside it and renamed over it
# when complete: a failure leaves the old file or none, and a GIMP that runs
# the old plug-in keeps it.
pending=""
trap '[ -z "$pending" ] || rm -f "$pending"' EXIT
trap 'exit 130' INT TERM HUP
place() {  # TARGET MODE, the content on standard input
  pending=$(mktemp "$1.partial-XXXXXX")
  cat > "$pending"
  chmod "$2" "$pending"
  mv -f "$pending" "$1"
  pending=""
}
place "$PLUGINS/file-reelpack" 755 < "$PLUGIN"
place "$MIME/packages/reelpack-strip.xml" 644 < "$MIME_FILE"
# The thumbnailer runs the program by its full path, quoted: file managers
# run it with a PATH of their own, and parse the line as a shell would. They
# read the line as a key file's value (\\ for \), then %% as %, then the
# quotes, in which \ " ` and $ take a backslash; TryExec is a value alone.
value() { printf '%s' "${1//\\/\\\\}"; }
in_quotes() {
  local s=${1//\\/\\\\}
  s=${s//\"/\\\"}; s=${s//\`/\\\`}; s=${s//\$/\\\$}
  value "\"${s//%/%%}\""
}
thumbnailer=$(while IFS= read -r line; do
  case $line in
    TryExec=reelhost) line="TryExec=$(value "$PROGRAM")" ;;
    "Exec=reelhost "*) line="Exec=$(in_quotes "$PROGRAM") ${line#Exec=reelhost }" ;;
  esac
  printf '%s\n' "$line"
done < "$THUMBNAILER")
place "$THUMBNAILERS/reelpack.thumbnailer" 644 <<<"$thumbnailer"
update-mime-database "$MIME"
echo "installed for $(id -un):"
echo "  $PLUGINS/file-reelpack (GIMP opens .rpk strips as a grid or as frames, and exports them)"
echo "  $MIME/packages/reelpack-strip.xml (the type application/x-reelpack, for *.rpk)"
echo "  $THUMBNAILERS/reelpack.thumbnailer (thumbnails by $PROGRAM thumbnail)"
echo "undo: $0 --uninstall"
