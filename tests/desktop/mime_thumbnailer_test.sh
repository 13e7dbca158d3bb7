#!/bin/bash
# The desktop files on their own: the strip type that shared-mime-info builds
# from desktop/reelpack-strip.xml in a private XDG_DATA_HOME, and the
# thumbnailer's Exec line run as a file manager runs it.
#   mime_thumbnailer_test.sh REELHOST MKSTRIP
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
DECODER="$ROOT/tools/pngdecode.py"
REELHOST=$1 MKSTRIP=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$HERE/desktop_checks.sh"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export XDG_DATA_HOME="$T/data"
mkdir -p "$XDG_DATA_HOME/mime/packages" "$T/in put"
strip="$T/in put/pás 1.rpk"  # a space and a letter outside ASCII, as file managers pass them
"$MKSTRIP" -o "$strip" -n 5 -W 320 -H 240 >/dev/null

[ "$(type_of "$strip")" != application/x-reelpack ] || fail "the type is known before it is installed"
cp "$ROOT/desktop/reelpack-strip.xml" "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime"
[ "$(type_of "$strip")" = application/x-reelpack ] || fail "a strip is $(type_of "$strip")"
cp "$ROOT/README.md" "$T/not a strip.txt"
[ "$(type_of "$T/not a strip.txt")" != application/x-reelpack ] || fail "a text file is a strip"

# The shipped file names the program reelhost; here, the one under test.
sed "s|reelhost|$REELHOST|g" "$ROOT/desktop/reelpack.thumbnailer" > "$T/test.thumbnailer"
grep -qx 'MimeType=application/x-reelpack;' "$T/test.thumbnailer" || fail "the thumbnailer is not for the type"
for size in 128 256 512; do
  out="$T/out put/thumb $size.png"
  mkdir -p "$T/out put"
  run_thumbnailer "$T/test.thumbnailer" "$strip" "$out" "$size"
  "$REELHOST" thumbnail "$strip" -o "$T/direct.png" --size "$size" >/dev/null
  cmp -s "$out" "$T/direct.png" || fail "the Exec line at $size made another PNG than reelhost thumbnail"
  case $size in
    128) want="128 x 96" ;;
    256) want="256 x 192" ;;
    512) want="320 x 240" ;;  # the frame fits: kept
  esac
  [ "$(png_size "$out")" = "$want" ] || fail "the thumbnail at $size is $(png_size "$out"), not $want"
done
echo "ok: $(type_of "$strip") by the name; the Exec line gives 128 x 96, 256 x 192 and 320 x 240"
