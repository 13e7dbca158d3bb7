#!/bin/bash
# The demo: installs and builds what is missing, then makes a sample strip, shows what the module
# declares and describes, opens the strip to a PNG, screenshots the about box,
# edits one frame the way an image editor would and saves the strip back, then
# shows that only that frame's bytes changed; packs drawn frames into a new
# strip and takes it apart again; opens the strip in GIMP, paints on it and
# exports it; makes a strip from a video and a video from it through pipes. It leaves the README's pictures in docs/images.
# The native program does the work; the Windows program, under wine, reads the
# module's resources and shows its windows for the screenshots.
#   NATIVE_BIN   where the native reelhost and mkstrip are (build/linux/bin)
#   BUILD_BIN    where reelhost.exe, reelpack.dll and HOSTKIT.dll are (build/mingw/bin)
#   DEMO_DIR     where the demo writes its files (build/demo)
#   IMAGES_DIR   where the README's pictures go (docs/images)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Before anything else: a fresh machine has neither the toolchain nor Xvfb yet.
if [ -z "${REELPACK_BUILT:-}" ]; then
  "$ROOT/scripts/build.sh" mingw linux
  export REELPACK_BUILT=1
fi

# Windows and screenshots need an X display; a virtual one serves headless machines.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "${BASH_SOURCE[0]}" "$@"
fi

# Wine's Czech locale is for the wine commands alone, which the launcher gives
# it; everything else here (ls, ImageMagick) keeps the person's own.
had_lc_all=${LC_ALL+set} own_lc_all=${LC_ALL-}
# shellcheck source=SCRIPTDIR/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
if [ -n "$had_lc_all" ]; then export LC_ALL=$own_lc_all; else unset LC_ALL; fi
BIN="${BUILD_BIN:-$ROOT/build/mingw/bin}"
NATIVE="${NATIVE_BIN:-$ROOT/build/linux/bin}"
OUT="${DEMO_DIR:-$ROOT/build/demo}"
IMAGES="${IMAGES_DIR:-$ROOT/docs/images}"
fail() { echo "demo: $*" >&2; exit 1; }
for f in "$BIN"/{reelhost.exe,reelpack.dll,HOSTKIT.dll} "$NATIVE"/{reelhost,mkstrip}; do
  [ -f "$f" ] || fail "$f is missing; run scripts/build.sh mingw linux first"
done
rm -rf "$OUT"
mkdir -p "$OUT/shots"
cd "$OUT"

FRAMES=300 WIDTH=320 HEIGHT=240
CELL_BYTES=$((WIDTH * HEIGHT * 4))
EDITED_FRAME=4   # grid row 1, grid column 1 of the 3-column grid
STRIP_BYTES=$((FRAMES * CELL_BYTES + WIDTH * 64))

step() { printf '\n== %s\n' "$*"; }
reelhost() { REELHOST_NATIVE_BIN="$NATIVE" "$ROOT/reelhost" "$@" </dev/null; }
# The launcher sets wine's locale itself.
reelhost_windows() { REELHOST_BIN="$BIN" "$ROOT/reelhost" --windows "$@" </dev/null; }

# Runs reelhost with --shots: each time the module's window is up, screenshots
# it as shots/NAME-N.png and lets reelhost close it. Returns reelhost's status.
with_screenshots() {
  local name=$1; shift
  rm -f shots/ready-* shots/shot-*.done
  reelhost_windows "$@" --shots shots & local pid=$!
  local n=1
  while kill -0 "$pid" 2>/dev/null; do
    if [ -f "shots/ready-$n" ]; then
      import -window root "shots/$name-$n.png"
      touch "shots/shot-$n.done"
      n=$((n + 1))
    fi
    sleep 0.1
  done
  wait "$pid"
}

# Byte offsets (from 0) where two files differ, as "first last count"; "0 0 0" when none.
differences() {
  { cmp -l "$1" "$2" || true; } | awk 'NR == 1 {first = $1 - 1} {last = $1 - 1} END {print first + 0, last + 0, NR}'
}

# ImageMagick's stock policy refuses images over 16K rows; the grid has 24000.
# A copy of the policy with only the size limits raised serves this demo.
if [ -f /etc/ImageMagick-6/policy.xml ]; then
  mkdir -p magick
  sed -E 's/(name="(width|height)" value=)"[^"]*"/\1"32KP"/' /etc/ImageMagick-6/policy.xml > magick/policy.xml
  export MAGICK_CONFIGURE_PATH="$OUT/magick"
fi

step "a sample strip: $FRAMES numbered frames of $WIDTH x $HEIGHT"
"$NATIVE/mkstrip" -o sample.rpk -n "$FRAMES" -W "$WIDTH" -H "$HEIGHT" \
  --format-word 0x00C0FFEE --opaque 0x1234 --tail 0102030405060708090A
[ "$(stat -c %s sample.rpk)" -eq "$STRIP_BYTES" ] || fail "sample.rpk is not $STRIP_BYTES bytes"

step "what the module declares (its resources live in the DLL: the Windows program reads them)"
reelhost_windows module

step "what the module describes for the strip (reelhost info)"
reelhost info sample.rpk

step "open the strip as one grid image"
reelhost open sample.rpk -o sample.png
echo "the grid image is $OUT/sample.png, its sidecar $OUT/sample.png.reelpack"

step "the about box (screenshot)"
with_screenshots about about
echo "screenshot: $OUT/shots/about-1.png"

step "save the untouched image back"
reelhost save sample.png -o resaved.rpk
cmp sample.rpk resaved.rpk || fail "the untouched save is not byte-identical to the original"
echo "cmp sample.rpk resaved.rpk: identical, all $STRIP_BYTES bytes"

step "edit frame $EDITED_FRAME with ImageMagick, as an editor would"
# Frame 4's cell: columns 330-649, rows 240-479 of the grid image.
convert-im6.q16 sample.png -fill '#FFFFFF' -draw 'rectangle 380,300 599,419' PNG32:edited.png
convert-im6.q16 edited.png -crop 980x720+0+0 +repage PNG32:edited-top.png
echo "edited image: $OUT/edited.png (its top grid rows: $OUT/edited-top.png)"

step "save the edited image, with the sidecar that came with the original"
reelhost save edited.png --sidecar sample.png.reelpack -o edited.rpk
read -r first last count <<<"$(differences sample.rpk edited.rpk)"
echo "cmp -l sample.rpk edited.rpk | wc -l: $count bytes differ, at offsets $first to $last"
echo "frame $EDITED_FRAME's cell spans offsets $((EDITED_FRAME * CELL_BYTES)) to $(((EDITED_FRAME + 1) * CELL_BYTES - 1))"
[ "$count" -gt 0 ] || fail "the edit did not reach the strip"
if [ "$first" -lt $((EDITED_FRAME * CELL_BYTES)) ] || [ "$last" -ge $(((EDITED_FRAME + 1) * CELL_BYTES)) ]; then
  fail "bytes outside frame $EDITED_FRAME changed"
fi
reelhost info edited.rpk > edited.info
reelhost info sample.rpk > sample.info
if diff <(tail -n +2 sample.info) <(tail -n +2 edited.info) >/dev/null; then
  echo "reelhost info: edited.rpk has the same image, grid and layout record as sample.rpk"
else
  fail "the layout changed"
fi

step "pack frames that another tool drew into a new strip"
# Twelve frames of a ball crossing a gradient, drawn by ImageMagick, as frames
# rendered or extracted elsewhere would come.
ANIM_FRAMES=12 ANIM_W=160 ANIM_H=120 ANIM_LEADING=8
mkdir -p anim
for ((k = 0; k < ANIM_FRAMES; k++)); do
  x=$((16 + k * 12)) y=$((60 + (k % 4) * 8 - 12))
  convert-im6.q16 -size "${ANIM_W}x${ANIM_H}" gradient:'#1d4f91-#f2c14e' \
    -fill '#d7263d' -draw "circle $x,$y $((x + 14)),$y" PNG32:"$(printf 'anim/frame_%02d.png' "$k")"
done
reelhost pack 'anim/frame_%02d.png' -o anim.rpk --leading-rows "$ANIM_LEADING" --leading-colour 202020FF \
  --format-word 0x00C0FFEE --opaque 0x1234 --tail 0102030405060708090A

# The same strip assembled without reelhost: each frame's RGBA bytes with the
# leading rows spliced on top, the zero run, and the trailer record written out
# field by field (the grid: 12 cells of 128 rows fit one grid column).
be() { printf "%0$(($1 * 2))x" "$2" | sed 's/../\\x&/g'; }
{
  for ((k = 0; k < ANIM_FRAMES; k++)); do
    convert-im6.q16 "$(printf 'anim/frame_%02d.png' "$k")" -background '#202020' -gravity north \
      -splice "0x$ANIM_LEADING" -depth 8 RGBA:-
  done
  head -c $((ANIM_W * 64 - 36)) /dev/zero
  printf 'Tqpk'
  printf "$(be 4 "$ANIM_FRAMES")$(be 4 0x00C0FFEE)$(be 2 "$ANIM_W")$(be 2 "$ANIM_H")$(be 2 "$ANIM_LEADING")"
  printf "$(be 2 0x1234)$(be 2 10)$(be 2 "$ANIM_FRAMES")$(be 2 1)"
  printf '\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a'
} > anim-expected.rpk
cmp anim.rpk anim-expected.rpk || fail "the packed strip is not the one the format defines"
echo "cmp anim.rpk anim-expected.rpk: identical, all $(stat -c %s anim.rpk) bytes"

step "take the strip apart into frames, and pack them again"
reelhost frames anim.rpk -o anim-cells
reelhost pack anim-cells --fields anim-cells/strip.reelpack -o anim-repacked.rpk
cmp anim.rpk anim-repacked.rpk || fail "frames then pack did not give the strip back"
echo "cmp anim.rpk anim-repacked.rpk: identical"
reelhost frames anim.rpk -o anim-pam --format pam --without-leading-rows
for ((k = 0; k < ANIM_FRAMES; k++)); do
  cmp <(convert-im6.q16 "$(printf 'anim/frame_%02d.png' "$k")" -depth 8 RGBA:-) \
      <(convert-im6.q16 "$(printf 'anim-pam/frame_%04d.pam' "$k")" -depth 8 RGBA:-) ||
    fail "frame $k came out of the strip changed"
done
echo "cmp of each frame's pixels, drawn and taken out of the strip as PAM: identical, all $ANIM_FRAMES"

step "GIMP opens the strip, a mark is painted on frame 0, and GIMP exports it (the plug-in file-reelpack)"
"$ROOT/scripts/gimp-demo.sh" "$NATIVE" sample.rpk anim.rpk "$IMAGES"

step "a save of an image that no longer fits the layout (one column cropped)"
convert-im6.q16 sample.png -crop 979x24000+0+0 +repage PNG32:cropped.png
if with_screenshots message save cropped.png --sidecar sample.png.reelpack -o cropped.rpk; then
  fail "the module accepted a cropped image"
fi
[ ! -e cropped.rpk ] || fail "a failed save left cropped.rpk"
echo "no cropped.rpk was written; the module's message: $OUT/shots/message-1.png"
if reelhost save cropped.png --sidecar sample.png.reelpack -o cropped.rpk 2>native-save.err; then
  fail "the native program saved a cropped image"
fi
echo "the native program, which has no windows, says: $(cat native-save.err)"

step "a strip from a video and a video from a strip, through pipes of PAM images (scripts/video-pipes.sh)"
NATIVE_BIN="$NATIVE" VIDEO_DIR="$OUT/video" "$ROOT/scripts/video-pipes.sh"
echo "the clip, its strip and the video made back from the strip: $OUT/video/clip.mp4, clip.rpk, back.mp4"

step "the README's pictures, in $IMAGES"
mkdir -p "$IMAGES"
# Written without metadata, so that a new run changes them only if the pixels change.
picture() { local to=$1; shift; convert-im6.q16 "$@" -strip "$to"; }
# The top two grid rows: frames 0 to 5 and the gap columns between them.
picture PNG32:"$IMAGES/grid-top.png" sample.png -crop $((3 * WIDTH + 20))x$((2 * HEIGHT))+0+0 +repage
# The module's windows, cut from the wine desktop (640 x 480, at the screen's
# top left) by trimming away its background colour.
for shot in about message; do
  desktop=$(convert-im6.q16 "shots/$shot-1.png" -format '%[pixel:p{639,479}]' info:)
  picture "$IMAGES/$shot-box.png" "shots/$shot-1.png" -crop 640x480+0+0 +repage \
    -bordercolor "$desktop" -border 1 -trim +repage -border 6
done
ls -l "$IMAGES"

step "done: files in $OUT"
ls -l "$OUT" "$OUT/shots"/*.png
