#!/bin/bash
# The GIMP plug-in against GIMP's own file plug-ins, whole process: GIMP in
# batch mode loads (and exports) the demo's strip and one ten times its size,
# as a strip, as the same grid in an uncompressed TIFF and in our PNG. Each
# figure is the median over alternating runs, less a GIMP that starts and
# quits; all cores, then pinned to two with taskset. The plug-in's own peak
# resident memory comes from /usr/bin/time around it.
#   bench/gimp.sh [--runs N] [--small]   (--small: the 92 MB strip only)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=3 sizes=(sample big)
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --small) sizes=(sample); shift ;;
    *) echo "usage: bench/gimp.sh [--runs N] [--small]" >&2; exit 2 ;;
  esac
done
"$ROOT/scripts/build.sh" linux >/dev/null
BIN="$ROOT/build/linux/bin"
W="$ROOT/build/bench-gimp"
mkdir -p "$W"
cd "$W"
source "$ROOT/scripts/gimp-session.sh"
rm -rf "$W/gimp-home"
gimp_session_start "$W" "$BIN/file-reelpack"
# The plug-in as GIMP starts it, under /usr/bin/time: one line per start.
printf '#!/bin/sh\nexec /usr/bin/time -a -o %s -f %%M %s "$@"\n' "$W/peak.log" "$BIN/file-reelpack" \
  > "$GIMP_SESSION/gimp/plug-ins/file-reelpack"
chmod +x "$GIMP_SESSION/gimp/plug-ins/file-reelpack"
gimp_batch >/dev/null 2>&1  # GIMP queries its plug-ins once

declare -A frames=([sample]=300 [big]=3000)
for s in "${sizes[@]}"; do
  [ -f "$s.rpk" ] || "$BIN/mkstrip" -o "$s.rpk" -n "${frames[$s]}" -W 320 -H 240 >/dev/null
  [ -f "$s.png" ] || "$BIN/reelhost" open "$s.rpk" -o "$s.png" >/dev/null
  [ -f "$s.tif" ] || { "$BIN/reelhost" open "$s.rpk" -o "$s.pam" >/dev/null &&
    ffmpeg -loglevel error -y -i "$s.pam" -c:v tiff -compression_algo raw "$s.tif" && rm "$s.pam" "$s.pam.reelpack"; }
done

# The Script-Fu of one case; export cases load the strip first.
script() {
  local s="$1" how="$2"
  local load="(car (file-reelpack-load 1 \"$s.rpk\" \"$s.rpk\"))"
  case "$how" in
    quit) echo "" ;;
    load-rpk) echo "(gimp-image-delete $load)" ;;
    load-tif) echo "(gimp-image-delete (car (file-tiff-load 1 \"$s.tif\" \"$s.tif\")))" ;;
    load-png) echo "(gimp-image-delete (car (file-png-load 1 \"$s.png\" \"$s.png\")))" ;;
    export-rpk) echo "(let ((i $load)) (file-reelpack-save 1 i (car (gimp-image-get-active-layer i)) \"out.rpk\" \"out.rpk\"))" ;;
    export-tif) echo "(let ((i $load)) (file-tiff-save 1 i (car (gimp-image-get-active-layer i)) \"out.tif\" \"out.tif\" 0))" ;;
    export-png) echo "(let ((i $load)) (file-png-save-defaults 1 i (car (gimp-image-get-active-layer i)) \"out.png\" \"out.png\"))" ;;
  esac
}
CASES=(quit load-rpk load-tif load-png export-rpk export-tif export-png)

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
run_case() {  # PIN SIZE CASE: one GIMP, timed, into times.txt
  local cmd start end
  cmd="$(script "$2" "$3")"
  start=$(date +%s.%N)
  if [ -n "$cmd" ]; then gimp_batch "$cmd"; else gimp_batch; fi >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$1 $2 $3 $(echo "$end - $start" | bc)" >> times.txt
}
: > times.txt
: > peaks.txt
for pin in all pinned; do
  (
    # Pinned: this shell and every GIMP it starts run on two cores.
    [ "$pin" = all ] || taskset -cp 0,1 "$BASHPID" >/dev/null
    for s in "${sizes[@]}"; do
      : > peak.log
      for ((r = 0; r < runs; r++)); do
        for how in "${CASES[@]}"; do run_case "$pin" "$s" "$how"; done
      done
      echo "$pin $s $(sort -n peak.log | tail -1)" >> peaks.txt
    done
  )
done

med() { awk -v k="$1" '$1 " " $2 " " $3 == k {print $4}' times.txt | median; }
peak() { awk -v k="$1 $2" '$1 " " $2 == k {printf "%.1f MiB", $3 / 1024}' peaks.txt; }
over() { echo "$(med "$1 $2 $3") - $(med "$1 $2 quit")" | bc -l; }
fmt() { printf '%.2f' "$1"; }
ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
echo "GIMP $(gimp-console-2.10 --version | awk '{print $NF}'), median of $runs alternating runs, seconds over a GIMP that starts and quits"
for pin in all pinned; do
  echo
  echo "$pin cores$([ "$pin" = pinned ] && echo ' (taskset -c 0,1)')"
  printf '%-18s %8s %8s %8s %8s %8s %10s %10s\n' strip quit load "tiff" "png" "load/tif" "load/png" "plug-in peak"
  for s in "${sizes[@]}"; do
    l=$(over $pin $s load-rpk) lt=$(over $pin $s load-tif) lp=$(over $pin $s load-png)
    printf '%-18s %8s %8s %8s %8s %8s %10s %12s\n' "$s.rpk ($(( $(stat -c %s $s.rpk) / 1000000 )) MB)" \
      "$(fmt "$(med "$pin $s quit")")" "$(fmt "$l")" "$(fmt "$lt")" "$(fmt "$lp")" "$(ratio "$l" "$lt")" "$(ratio "$l" "$lp")" "$(peak $pin $s)"
  done
  printf '%-18s %8s %8s %8s %8s %8s %10s\n' "" "" export "tiff" "png" "exp/tif" "exp/png"
  for s in "${sizes[@]}"; do
    l=$(over $pin $s load-rpk)
    e=$(echo "$(over $pin $s export-rpk) - $l" | bc -l) et=$(echo "$(over $pin $s export-tif) - $l" | bc -l)
    ep=$(echo "$(over $pin $s export-png) - $l" | bc -l)
    printf '%-18s %8s %8s %8s %8s %8s %10s\n' "$s.rpk" "" "$(fmt "$e")" "$(fmt "$et")" "$(fmt "$ep")" \
      "$(ratio "$e" "$et")" "$(ratio "$e" "$ep")"
  done
done
