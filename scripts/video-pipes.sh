#!/bin/bash
# Strips and video tools through pipes of PAM images. A clip's frames that
# ffmpeg writes as a PAM stream must pack into the same strip, byte for byte,
# as the clip's raw frames closed by mkstrip --raw; that strip's frames, piped
# back into ffmpeg, must give those raw frames again; and a video made from
# the strip must hold every frame.
#
#   scripts/video-pipes.sh [--measure]
#
# --measure also times pack - and frames -o - on streams of 100 and of 1000
# frames of 640 x 360 (92 MB and 922 MB) beside the same bytes moved without
# PAM, module or temporary file (mkstrip --raw, and cat), with the peak
# resident memory of each: reelhost's stays the same however long the stream.
#   NATIVE_BIN  where the native reelhost and mkstrip are (build/linux/bin)
#   VIDEO_DIR   where it works, keeping its files (default build/video-pipes, removed at the end)
#   REELPACK_BUILT  set: build nothing (as the demo does)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MEASURE=""
case "${1:-}" in
  --measure) MEASURE=1 ;;
  "") ;;
  *) echo "usage: $0 [--measure]" >&2; exit 2 ;;
esac

# ffmpeg is needed here only: no build or test uses it.
"$ROOT/scripts/install-deps.sh" ffmpeg time >&2
[ -n "${REELPACK_BUILT:-}" ] || "$ROOT/scripts/build.sh" linux >/dev/null
NATIVE="${NATIVE_BIN:-$ROOT/build/linux/bin}"
WORK="${VIDEO_DIR:-$ROOT/build/video-pipes}"
KEEP="${VIDEO_DIR:+1}"
fail() { echo "video-pipes: $*" >&2; exit 1; }
for f in "$NATIVE"/{reelhost,mkstrip}; do
  [ -f "$f" ] || fail "$f is missing; run scripts/build.sh linux first"
done
rm -rf "$WORK"
mkdir -p "$WORK"
[ -n "$KEEP" ] || trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

reelhost() { REELHOST_NATIVE_BIN="$NATIVE" "$ROOT/reelhost" "$@"; }
mkstrip() { "$NATIVE/mkstrip" "$@"; }
ff() { ffmpeg -v error -nostdin -y "$@"; }
frame_count() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }

N=100 W=320 H=240
echo "== a clip: $N frames of ${W}x$H of ffmpeg's testsrc2, as H.264"
ff -f lavfi -i "testsrc2=size=${W}x$H:rate=25" -frames:v "$N" -c:v libx264 -pix_fmt yuv420p clip.mp4
ls -l clip.mp4

echo "== the reference: the clip's raw RGBA frames closed by mkstrip --raw"
ff -i clip.mp4 -pix_fmt rgba -f rawvideo raw.rgba
mkstrip --raw - -n "$N" -W "$W" -H "$H" -o raw.rpk < raw.rgba

echo "== ffmpeg -i clip.mp4 -pix_fmt rgba -f image2pipe -c:v pam - | reelhost pack - -o clip.rpk"
ffmpeg -v error -nostdin -i clip.mp4 -pix_fmt rgba -f image2pipe -c:v pam - | reelhost pack - -o clip.rpk
cmp raw.rpk clip.rpk || fail "the strip packed from the PAM stream differs from the one made from the raw frames"
echo "cmp raw.rpk clip.rpk: identical, all $(stat -c %s clip.rpk) bytes"

echo "== the same with -pix_fmt rgb24: RGB frames get opaque alpha, as the clip's RGBA frames have"
ffmpeg -v error -nostdin -i clip.mp4 -pix_fmt rgb24 -f image2pipe -c:v pam - | reelhost pack - -o clip-rgb.rpk
cmp raw.rpk clip-rgb.rpk || fail "the strip packed from RGB frames differs"
echo "cmp raw.rpk clip-rgb.rpk: identical"

echo "== reelhost frames clip.rpk -o - | ffmpeg -f pam_pipe -i - -f rawvideo -pix_fmt rgba back.rgba"
reelhost frames clip.rpk -o - | ff -f pam_pipe -i - -f rawvideo -pix_fmt rgba back.rgba
cmp raw.rgba back.rgba || fail "the frames that came back through ffmpeg differ from the clip's"
echo "cmp raw.rgba back.rgba: identical, all $N frames"

echo "== reelhost frames clip.rpk -o - | ffmpeg -f pam_pipe -i - -c:v libx264 back.mp4"
reelhost frames clip.rpk -o - | ff -f pam_pipe -i - -c:v libx264 -pix_fmt yuv420p back.mp4
frames=$(frame_count back.mp4)
[ "$frames" -eq "$N" ] || fail "back.mp4 holds $frames frames, not $N"
echo "back.mp4: $frames frames of $(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=s=x:p=0 back.mp4)"

if [ -n "$MEASURE" ]; then
  [ -x /usr/bin/time ] || fail "/usr/bin/time is missing"
  export LC_ALL=C  # plain decimal points in the figures
  mib() { echo $((($1 + 1023) / 1024)); }
  median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  # timed ID COMMAND: wall time in microseconds appended to T[ID], largest peak (KiB) kept in P[ID].
  declare -A T P
  timed() {
    local id=$1; shift
    sync  # what the run before left to write back does not slow this one
    local start=${EPOCHREALTIME/[.,]/}
    /usr/bin/time -o rss -f %M bash -c "$1" || fail "failed: $1"
    T[$id]="${T[$id]:-} $((${EPOCHREALTIME/[.,]/} - start))"
    local rss; rss=$(tail -n 1 rss)
    [ "${P[$id]:-0}" -ge "$rss" ] || P[$id]=$rss
  }
  # row LABEL ID REFERENCE-LABEL REFERENCE-ID BYTES
  row() {
    local a b; a=$(median ${T[$2]}) b=$(median ${T[$4]})
    printf '  %-14s %7.3f s %6d MB/s %4d MiB    %-14s %7.3f s %6d MB/s %4d MiB   %5.2f\n' \
      "$1" "$(awk -v u="$a" 'BEGIN {print u / 1e6}')" $(($5 / a)) "$(mib "${P[$2]}")" \
      "$3" "$(awk -v u="$b" 'BEGIN {print u / 1e6}')" $(($5 / b)) "$(mib "${P[$4]}")" \
      "$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')"
  }
  echo "== reelhost at both ends of a stream, beside the same bytes without PAM, module or temporary file"
  echo "   (median of 3 alternating rounds through pipes; wall time, strip MB/s, peak resident memory; ratio)"
  RH="env REELHOST_NATIVE_BIN=$NATIVE $ROOT/reelhost"
  MK="$NATIVE/mkstrip"
  for n in 100 1000; do
    T=() P=()
    ff -f lavfi -i "testsrc2=size=640x360:rate=25" -frames:v "$n" -pix_fmt rgba -f image2pipe -c:v pam stream.pam
    ff -f lavfi -i "testsrc2=size=640x360:rate=25" -frames:v "$n" -pix_fmt rgba -f rawvideo stream.rgba
    for _ in 1 2 3; do
      timed pack "cat stream.pam | $RH pack - -o long.rpk >/dev/null"
      timed raw "cat stream.rgba | $MK --raw - -n $n -W 640 -H 360 -o ref.rpk >/dev/null"
      timed frames "$RH frames long.rpk -o - | cat >/dev/null"
      timed cat "cat long.rpk | cat >/dev/null"
    done
    cmp long.rpk ref.rpk || fail "the strip packed from the stream differs from mkstrip's"
    bytes=$(stat -c %s long.rpk)
    echo "$n frames of 640 x 360 ($((bytes / 1000000)) MB):"
    row "pack -" pack "mkstrip --raw" raw "$bytes"
    row "frames -o -" frames "cat" cat "$bytes"
    rm -f long.rpk ref.rpk stream.pam stream.rgba
  done
fi
echo "video-pipes: all checks passed"
