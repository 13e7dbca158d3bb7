#!/bin/bash
# Strips and video tools through pipes of PAM images. A clip's frames that
# ffmpeg writes as a PAM stream must pack into the same strip, byte for byte,
# as the clip's raw frames closed by mkstrip --raw; that strip's frames, piped
# back into ffmpeg, must give those raw frames again; and a video made from
# the strip must hold every frame.
#
#   scripts/video-pipes.sh [--memory]
#
# --memory also packs and unpacks streams of 100 and of 1000 frames of
# 640 x 360 (92 MB and 922 MB) and prints reelhost's peak resident memory for
# each: it stays the same however long the stream.
#   BUILD_BIN   where reelhost.exe, reelpack.dll and mkstrip.exe are (build/mingw/bin)
#   VIDEO_DIR   where it works (build/video-pipes); removed at the end
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MEMORY=""
case "${1:-}" in
  --memory) MEMORY=1 ;;
  "") ;;
  *) echo "usage: $0 [--memory]" >&2; exit 2 ;;
esac

# ffmpeg is needed here only: no build or test uses it.
if [ -z "${REELPACK_BUILT:-}" ]; then
  "$ROOT/scripts/install-deps.sh" ffmpeg time >&2
  "$ROOT/scripts/build.sh" mingw >/dev/null
fi
# shellcheck source=SCRIPTDIR/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
BIN="${BUILD_BIN:-$ROOT/build/mingw/bin}"
WORK="${VIDEO_DIR:-$ROOT/build/video-pipes}"
fail() { echo "video-pipes: $*" >&2; exit 1; }
for f in reelhost.exe reelpack.dll HOSTKIT.dll mkstrip.exe; do
  [ -f "$BIN/$f" ] || fail "$BIN/$f is missing; run scripts/build.sh first"
done
rm -rf "$WORK"
mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# The launcher sets the locale itself; bash would only warn that glibc lacks it.
reelhost() { env -u LC_ALL REELHOST_BIN="$BIN" "$ROOT/reelhost" "$@"; }
mkstrip() { wine "$BIN/mkstrip.exe" "$@"; }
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

if [ -n "$MEMORY" ]; then
  [ -x /usr/bin/time ] || fail "/usr/bin/time is missing"
  mib() { echo $((($1 + 1023) / 1024)); }
  echo "== peak resident memory of reelhost at both ends of a stream (/usr/bin/time -f %M)"
  # One wine server for every run, started outside the processes measured.
  wineserver -p </dev/null >/dev/null 2>&1 || true
  for n in 100 1000; do
    ffmpeg -v error -nostdin -f lavfi -i "testsrc2=size=640x360:rate=25" -frames:v "$n" -pix_fmt rgba \
      -f image2pipe -c:v pam - | /usr/bin/time -o pack.rss -f %M env -u LC_ALL REELHOST_BIN="$BIN" \
      "$ROOT/reelhost" pack - -o long.rpk >/dev/null
    /usr/bin/time -o frames.rss -f %M env -u LC_ALL REELHOST_BIN="$BIN" "$ROOT/reelhost" frames long.rpk -o - |
      ff -f pam_pipe -i - -f null -
    printf '%5d frames of 640 x 360 (%4d MB): pack - %3d MiB, frames -o - %3d MiB\n' "$n" \
      $(($(stat -c %s long.rpk) / 1000000)) "$(mib "$(tail -n 1 pack.rss)")" "$(mib "$(tail -n 1 frames.rss)")"
    rm -f long.rpk
  done
  wineserver -k </dev/null >/dev/null 2>&1 || true
fi
echo "video-pipes: all checks passed"
