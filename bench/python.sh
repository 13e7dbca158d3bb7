#!/bin/bash
# The Python package's benchmark, timed inside /usr/bin/python3 beside a
# reference in alternating rounds (medians), on all cores and pinned to two
# (taskset -c 0,1 on the whole Python process and everything it starts):
#   read_frames: at most 1.2 x numpy.fromfile of the same bytes, peak at most
#     the array + 64 MiB (a fresh process each)
#   write: at most 1.2 x ndarray.tofile
#   reelpack.dask.convert of 1000 strips of 30 frames of 320 x 240 to PNG: at
#     least 0.8 x the throughput of xargs -P CORES reelhost open, whole
#
#   bench/python.sh [--quick]
#
# Full: the strips of 300 frames of 320 x 240 (92 MB, 7 rounds) and 1000
# frames of 640 x 360 (922 MB, 3 rounds), 1000 strips for Dask (5 rounds, 3
# pinned). --quick: 100 and 300 frames of 320 x 240, 200 strips, 3 rounds.
# Files go to build/bench-python, removed at the end.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

SIZES=("300 320 240 7" "1000 640 360 3") MANY=1000 MANY_ROUNDS=(5 3)
case "${1:-}" in
  --quick) SIZES=("100 320 240 3" "300 320 240 3") MANY=200 MANY_ROUNDS=(3 3) ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

# ffmpeg makes the strips' frames; no build or test needs it.
"$ROOT/scripts/install-deps.sh" --native ffmpeg time python3-dev python3-pybind11 python3-numpy python3-dask \
  python3-distributed >&2
"$ROOT/scripts/build.sh" linux >/dev/null
cmake --build --preset linux --target _reelpack -j "${JOBS:-$(nproc)}" >/dev/null
# shellcheck source=SCRIPTDIR/strips.sh
source "$ROOT/bench/strips.sh"
export LC_ALL=C PYTHONPATH="$ROOT/build/linux/python"
BENCH=(/usr/bin/python3 "$ROOT/bench/python_bench.py")
WORK="$ROOT/build/bench-python"
trap 'rm -rf "$WORK"' EXIT
trap 'exit 130' INT TERM HUP
rm -rf "$WORK"
mkdir -p "$WORK"

echo "machine: $(nproc) cores (nproc), $(($(awk '/^MemTotal/ {print $2}' /proc/meminfo) / 1024)) MiB memory;" \
  "$(/usr/bin/python3 -c 'import sys, numpy, distributed; print("Python", sys.version.split()[0] + ", numpy",
     numpy.__version__ + ", distributed", distributed.__version__)'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "content: ffmpeg's testsrc2 frames (rawvideo rgba) closed with a trailer by mkstrip --raw"

for size in "${SIZES[@]}"; do
  read -r n w h rounds <<<"$size"
  strip="$WORK/$n-${w}x$h.rpk"
  make_strip "$strip" "$n" "$w" "$h"
  echo
  echo "== $n frames of $w x $h: strip $(($(stat -c %s "$strip") / 1000000)) MB; median of $rounds rounds, MB/s of the frames"
  echo "-- all $(nproc) cores"
  "${BENCH[@]}" arrays "$strip" "$rounds"
  echo "-- pinned to cores 0,1 (taskset)"
  taskset -c 0,1 "${BENCH[@]}" arrays "$strip" "$rounds"
  rm -f "$strip"
done

# The strips are one strip under many names (hard links): each open reads it
# from the page cache, as it would read a strip just written.
many="$WORK/many"
mkdir -p "$many"
make_strip "$many/s0000.rpk" 30 320 240
for ((k = 1; k < MANY; k++)); do ln "$many/s0000.rpk" "$(printf '%s/s%04d.rpk' "$many" "$k")"; done
echo
echo "== $MANY strips of 30 frames of 320 x 240 to PNG, whole (cluster start and close included where it says so)"
echo "-- all $(nproc) cores, median of ${MANY_ROUNDS[0]} rounds"
"${BENCH[@]}" many "$many" "${MANY_ROUNDS[0]}"
echo "-- pinned to cores 0,1 (taskset), median of ${MANY_ROUNDS[1]} rounds"
taskset -c 0,1 "${BENCH[@]}" many "$many" "${MANY_ROUNDS[1]}"
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ratio: ours / the reference's time for arrays (below 1: faster); for Dask, throughput / xargs's (above 1: faster)"
