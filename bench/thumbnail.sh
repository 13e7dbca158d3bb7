#!/bin/bash
# reelhost thumbnail as a file manager runs it, a fresh process each time,
# beside two references in alternating rounds: `reelhost info` (a process that
# reads the trailer only) and ImageMagick's box-filtered thumbnail of the first
# frame already out as a PNG. On the demo's strip (300 frames of 320 x 240,
# 92 MB) and on one of 1000 frames of 640 x 360 (922 MB, when the disk has
# room): the thumbnail reads one cell, so its time does not grow with the
# strip. Medians of ROUNDS (default 41), on all cores and pinned to two.
#   bench/thumbnail.sh [ROUNDS]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ROUNDS=${1:-41}
"$ROOT/scripts/build.sh" linux >/dev/null
BIN="$ROOT/build/linux/bin"
command -v convert-im6.q16 >/dev/null || { echo "thumbnail: ImageMagick (convert-im6.q16) is missing" >&2; exit 1; }
W=$(mktemp -d "$ROOT/build/bench-thumbnail.XXXXXX")
trap 'rm -rf "$W"' EXIT
export LC_ALL=C

# Milliseconds of one run of the command, from the shell's own clock.
run_ms() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./}) / 10))  # hundredths of a millisecond
}
median() { sort -n | awk '{v[NR] = $1} END {printf "%.2f", v[int((NR + 1) / 2)] / 100}'; }

measure() {  # label pin... : three medians
  local pin=("$@") thumb=() info=() magick=() i
  for ((i = 0; i < ROUNDS; i++)); do
    thumb+=("$(run_ms "${pin[@]}" "$BIN/reelhost" thumbnail "$STRIP" -o "$W/thumb.png")")
    info+=("$(run_ms "${pin[@]}" "$BIN/reelhost" info "$STRIP")")
    magick+=("$(run_ms "${pin[@]}" convert-im6.q16 "$W/frame.png" -filter box -resize 256x256 "$W/magick.png")")
  done
  printf '%s\n' "${thumb[@]}" | median; printf ' '
  printf '%s\n' "${info[@]}" | median; printf ' '
  printf '%s\n' "${magick[@]}" | median; echo
}

echo "reelhost thumbnail STRIP -o OUT.png (256 x 256 box), medians of $ROUNDS alternating runs, in ms"
printf '%-34s %-6s %10s %16s %20s\n' strip cores thumbnail "info (trailer)" "ImageMagick (PNG)"
for size in "300 320 240" "1000 640 360"; do
  read -r frames width height <<<"$size"
  need=$((frames * width * height * 4 / 1048576 + 64))
  [ "$(df -Pm "$W" | awk 'NR == 2 {print $4}')" -gt "$need" ] || { echo "no room for $frames frames"; continue; }
  STRIP="$W/strip.rpk"
  "$BIN/mkstrip" -o "$STRIP" -n "$frames" -W "$width" -H "$height" >/dev/null
  mkdir "$W/frames" && "$BIN/reelhost" frames "$STRIP" -o "$W/frames" >/dev/null
  mv "$W/frames/frame_0000.png" "$W/frame.png" && rm -rf "$W/frames"
  label="$frames x $width x $height ($(($(stat -c %s "$STRIP") / 1000000)) MB)"
  read -r t i m < <(measure)
  printf '%-34s %-6s %10s %16s %20s\n' "$label" all "$t" "$i" "$m"
  read -r t i m < <(measure taskset -c 0,1)
  printf '%-34s %-6s %10s %16s %20s\n' "" "0,1" "$t" "$i" "$m"
  rm -f "$STRIP"
done
