#!/bin/bash
# The PNG codec candidates side by side on the grid of 300 frames of 320 x 240
# of ffmpeg's testsrc2 (980 x 24000, the grid reelhost opens them to): builds
# the native benchmark, makes the grid with ffmpeg's exact chain, the PNGs
# that ffmpeg (no filter) and ImageMagick (adaptive filters) write of it, and
# prints each candidate's time and size beside the others.
#   bench/png_codecs.sh [FRAMES WIDTH HEIGHT COLUMNS]   (default 300 320 240 3;
#   the large strip of the whole-process benchmark is 1000 640 360 13)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FRAMES="${1:-300}" WIDTH="${2:-320}" HEIGHT="${3:-240}" COLUMNS="${4:-3}"
"$ROOT/scripts/install-deps.sh" ffmpeg libisal-dev libdeflate-dev libspng-dev zlib1g-dev >&2
BUILD="$ROOT/build/bench-codecs"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "${JOBS:-4}" --target png_codecs >/dev/null
WORK="$(mktemp -d "$BUILD/run.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT INT TERM HUP

# COLUMNS columns of frames with gaps of 10 columns of 0xBF between them.
ROWS=$(( (FRAMES + COLUMNS - 1) / COLUMNS ))
GRID_W=$(( COLUMNS * (WIDTH + 10) - 10 )) GRID_H=$(( ROWS * HEIGHT ))
ffmpeg -v error -nostdin -f lavfi -i "testsrc2=size=${WIDTH}x$HEIGHT" -frames:v "$FRAMES" -pix_fmt rgba \
  -vf "pad=$((WIDTH + 10)):$HEIGHT:0:0:color=0xBFBFBFBF,tile=${COLUMNS}x$ROWS:color=0x00000000,crop=$GRID_W:$GRID_H:0:0" \
  -frames:v 1 -f rawvideo "$WORK/grid.rgba"
ffmpeg -v error -nostdin -f rawvideo -pix_fmt rgba -s "${GRID_W}x$GRID_H" -i "$WORK/grid.rgba" -frames:v 1 "$WORK/ffmpeg.png"
# Debian's policy stops ImageMagick at 16000 rows; this run's own allows the grid.
printf '%s\n' '<policymap>' '<policy domain="resource" name="height" value="64KP"/>' \
  '<policy domain="resource" name="area" value="1GP"/>' '<policy domain="resource" name="memory" value="4GiB"/>' \
  '<policy domain="resource" name="disk" value="8GiB"/>' '</policymap>' >"$WORK/policy.xml"
MAGICK_CONFIGURE_PATH="$WORK" convert-im6.q16 -size "${GRID_W}x$GRID_H" -depth 8 "rgba:$WORK/grid.rgba" -define png:compression-filter=5 \
  "PNG32:$WORK/imagemagick.png"
"$BUILD/bin/png_codecs" "$WORK/grid.rgba" "$GRID_W" ffmpeg="$WORK/ffmpeg.png" imagemagick="$WORK/imagemagick.png"
