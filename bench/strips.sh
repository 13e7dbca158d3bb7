# shellcheck shell=bash
# The benchmarks' strips: ffmpeg's testsrc2 frames (rawvideo rgba) closed with
# a trailer by mkstrip --raw. Sourced; needs ffmpeg and the linux preset's mkstrip.
#   make_strip PATH FRAMES WIDTH HEIGHT
MKSTRIP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/linux/bin/mkstrip"
make_strip() {
  ffmpeg -v error -nostdin -f lavfi -i "testsrc2=size=${3}x${4}:rate=25" -frames:v "$2" -pix_fmt rgba -f rawvideo - |
    "$MKSTRIP" --raw - -n "$2" -W "$3" -H "$4" -o "$1" >/dev/null
}
