#!/bin/bash
# The whole-process benchmark: reelhost open and save, to and from PNG and PAM,
# timed beside ffmpeg making the same grid image (and cutting it back into
# frames) and beside cp of the strip, in alternating rounds; prints the medians,
# their ratios, the PNG sizes, the peak resident memory of every process, and
# whether the round trip through reelhost gives back the strip byte for byte.
#
#   bench/whole_process.sh [--quick]
#
# Full: 300 frames of 320 x 240 (92 MB) and 1000 frames of 640 x 360 (922 MB,
# when disk and memory allow), 5 rounds. --quick: 100 and 300 frames of
# 320 x 240, 3 rounds. Files go to build/bench-whole and are removed at the end.
#   FFMPEG  the ffmpeg to compare with (default: ffmpeg; "none" runs without it)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

SIZES=("300 320 240" "1000 640 360") ROUNDS=5
case "${1:-}" in
  --quick) SIZES=("100 320 240" "300 320 240") ROUNDS=3 ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

# ffmpeg is the benchmark's reference only; the build and the tests never need it.
"$ROOT/scripts/install-deps.sh" ffmpeg time >&2 || echo "whole_process: could not install ffmpeg and time" >&2
"$ROOT/scripts/build.sh" mingw >/dev/null || exit 1
FFMPEG="${FFMPEG:-ffmpeg}"
command -v "$FFMPEG" >/dev/null 2>&1 || FFMPEG=""
[ -x /usr/bin/time ] || { echo "whole_process: /usr/bin/time is missing" >&2; exit 1; }

# shellcheck source=SCRIPTDIR/../scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
WINE_LOCALE="$LC_ALL"   # the module's code page, for wine only
export LC_ALL=C         # plain decimal points for the figures
BIN="$ROOT/build/mingw/bin"
WORK="$ROOT/build/bench-whole"

finish() {
  LC_ALL="$WINE_LOCALE" wineserver -k </dev/null >/dev/null 2>&1
  rm -rf "$WORK"
}
trap finish EXIT
trap 'exit 130' INT TERM
rm -rf "$WORK"
mkdir -p "$WORK"

# As a command that /usr/bin/time can run. reelhost is given relative paths:
# under wine, a leading / would read as an option.
WINE=(env LC_ALL="$WINE_LOCALE" wine)
REELHOST=("${WINE[@]}" "$BIN/reelhost.exe")
wine_run() { "${WINE[@]}" "$@" </dev/null; }
ffmpeg_q() { "$FFMPEG" -v error -nostdin -y "$@"; }
mib() { echo $((($1 + 1023) / 1024)); }
seconds() { awk -v us="$1" 'BEGIN {printf "%.3f", us / 1e6}'; }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# A persistent server and its helpers, started before anything is timed, keep
# wine's start-up out of the figures (as in scripts/test.sh).
LC_ALL="$WINE_LOCALE" wineserver -p </dev/null >/dev/null 2>&1
wine_run cmd /c exit >/dev/null 2>&1

# --- one timed run ---------------------------------------------------------
# run ID CHECK COMMAND...: runs the command under /usr/bin/time, appends its
# wall time (microseconds) to TIMES[ID] and keeps the largest peak resident set
# (KiB) in PEAK[ID]. CHECK is a function that is given the run's output file,
# or "-"; when the command or the check fails, FAILED[ID] holds the one line
# that says why, and later rounds skip the command.
declare -A TIMES PEAK FAILED OUTPUT TOLD
declare -A PROGRAM=([rh]=reelhost [ff]=ffmpeg [cp]=cp)
run() {
  local id=$1 check=$2; shift 2
  [ -n "${FAILED[$id]:-}" ] && return
  local out="${OUTPUT[$id]:-}"
  [ -n "$out" ] && rm -f "$out"
  local start=${EPOCHREALTIME/[.,]/}
  /usr/bin/time -o "$WORK/rss" -f %M "$@" </dev/null >"$WORK/stdout" 2>"$WORK/stderr"
  local status=$? end=${EPOCHREALTIME/[.,]/}
  local rss why=""
  rss=$(tail -n 1 "$WORK/rss")
  if [ $status -ne 0 ]; then
    why=$(grep -m 1 -v '^\s*$' "$WORK/stderr")
    [ -n "$why" ] || why="exit status $status"
  elif [ "$check" != - ]; then
    why=$("$check" "$out")
  fi
  if [ -n "$why" ]; then
    FAILED[$id]=$why
    return
  fi
  TIMES[$id]="${TIMES[$id]:-} $((end - start))"
  [ "${PEAK[$id]:-0}" -ge "$rss" ] || PEAK[$id]=$rss
}

# Checks of an output beyond the exit status: that it is of the kind its name
# asks for. Leading bytes are compared in hex, since command substitution
# would strip the newline of "P7\n".
leading_hex() { head -c "$2" "$1" | od -An -tx1 | tr -d ' \n'; }
is_png() { [ "$(leading_hex "$1" 4)" = 89504e47 ] || echo "$1 is not a PNG"; }
is_pam() { [ "$(leading_hex "$1" 3)" = 50370a ] || echo "$1 is not a PAM: it begins with bytes$(od -An -tx1 -N4 "$1")"; }

# --- the machine and the wine set-up ---------------------------------------
mem_total=$(awk '/^MemTotal/ {print $2}' /proc/meminfo)
mem_avail() { awk '/^MemAvailable/ {print $2}' /proc/meminfo; }
echo "machine: $(nproc) cores (nproc), $(mib "$mem_total") MiB memory, $(mib "$(mem_avail)") MiB available; $(wine --version)"
if [ -n "$FFMPEG" ]; then
  echo "reference: $("$FFMPEG" -version | head -n 1 | cut -d' ' -f1-3)"
else
  echo "reference: ffmpeg is not installed; only cp is timed beside reelhost"
fi
echo "reelhost runs as wine build/mingw/bin/reelhost.exe, with a persistent wineserver started before the first run"
echo "(wineserver -p, then one wine cmd /c exit), so wine's start-up is outside the figures."
for _ in 1 2 3; do run help - "${REELHOST[@]}" --help; done
echo "one reelhost process that does nothing (reelhost --help): $(seconds "$(median ${TIMES[help]})") s, peak $(mib "${PEAK[help]}") MiB"

# --- strips ----------------------------------------------------------------
# make_strip PATH FRAMES WIDTH HEIGHT: ffmpeg's moving test picture as raw rgba
# frames closed with a trailer by mkstrip, or mkstrip's numbered frames.
make_strip() {
  local path=$1 n=$2 w=$3 h=$4
  if [ -n "$FFMPEG" ]; then
    ffmpeg_q -f lavfi -i "testsrc2=size=${w}x${h}:rate=25" -frames:v "$n" -pix_fmt rgba -f rawvideo - |
      "${WINE[@]}" "$BIN/mkstrip.exe" --raw - -n "$n" -W "$w" -H "$h" -o "$path" >/dev/null
  else
    wine_run "$BIN/mkstrip.exe" -n "$n" -W "$w" -H "$h" -o "$path" >/dev/null
  fi
}
CONTENT="mkstrip's numbered frames (ffmpeg is not installed)"
[ -n "$FFMPEG" ] && CONTENT="ffmpeg's testsrc2 frames (rawvideo rgba) closed by mkstrip --raw"
echo "content: $CONTENT"

# The peak memory comes from /usr/bin/time, which reports the largest resident
# set of the process it waited for. Show once that this is reelhost itself:
# wine's launcher becomes the program in the same process, which starts none.
check_rss_source() {
  local strip=$1 out=rss-check.png child="" name="" hwm=0 now seen offspring=""
  /usr/bin/time -o "$WORK/rss" -f %M "${REELHOST[@]}" open "$strip" -o "$out" \
    </dev/null >/dev/null 2>&1 &
  local timer=$!
  while kill -0 $timer 2>/dev/null; do
    [ -z "$child" ] && read -r child _ <"/proc/$timer/task/$timer/children" 2>/dev/null
    if [ -n "$child" ]; then
      # Read both at once: the process may end between two reads.
      read -r now seen < <(awk '/^Name:/ {n = $2} /^VmHWM:/ {h = $2} END {print h + 0, n}' "/proc/$child/status" 2>/dev/null)
      [ -n "$seen" ] && name=$seen
      [ "${now:-0}" -gt "$hwm" ] && hwm=$now
      [ -n "$(cat "/proc/$child/task/"*/children 2>/dev/null)" ] && offspring=" (and it started processes of its own!)"
    fi
    sleep 0.01
  done
  wait $timer
  rm -f "$out" "$out.reelpack"
  echo "peak memory check: /usr/bin/time's child process is named '$name' in /proc$offspring; its VmHWM, sampled while it ran,"
  echo "  reached $(mib "$hwm") MiB, and /usr/bin/time -f %M reports $(mib "$(tail -n 1 "$WORK/rss")") MiB for it"
}

# --- one size --------------------------------------------------------------
declare -A SUMMARY   # "ID,SIZE" -> "MB/s peak" or "failed"
SIZE_LABELS=()
bench_size() {
  local n=$1 w=$2 h=$3 label="$1 x ${2}x$3"
  local dir="$WORK/$n-${w}x$h" cell=$((w * h * 4))
  local frame_bytes=$((n * cell)) strip_bytes=$((n * cell + w * 64))
  # The module's grid: at most 30000 / height frames in a grid column, gaps of 10.
  local cap=$((30000 / h)) cols=1 rows=$n
  if [ "$n" -gt "$cap" ]; then cols=$(((n + cap - 1) / cap)); rows=$(((n + cols - 1) / cols)); fi
  local pitch=$((w + 10)) image_cols=$(((cols - 1) * 10 + w * cols)) image_rows=$((h * rows))
  local image_bytes=$((image_cols * image_rows * 4))

  echo
  echo "== $n frames of $w x $h: strip $((strip_bytes / 1000000)) MB, grid $image_cols x $image_rows ($cols grid columns, $rows grid rows), $ROUNDS rounds"
  # Strip, PNGs, two PAMs and one output at a time on disk; ffmpeg holds about two images.
  local need_disk=$((5 * strip_bytes / 1024)) need_mem=$((4 * image_bytes / 1024))
  local disk_avail
  disk_avail=$(df --output=avail -k "$WORK" | tail -n 1)
  if [ "$disk_avail" -lt "$need_disk" ] || [ "$(mem_avail)" -lt "$need_mem" ]; then
    echo "skipped: needs $(mib "$need_disk") MiB of disk and $(mib "$need_mem") MiB of memory;" \
      "$(mib "$disk_avail") MiB and $(mib "$(mem_avail)") MiB are free"
    return
  fi
  SIZE_LABELS+=("$label")
  mkdir -p "$dir"
  cd "$dir" || exit 1
  local strip=strip.rpk
  make_strip "$strip" "$n" "$w" "$h" || { echo "skipped: the strip could not be made"; return; }
  local info
  info=$(wine_run "$BIN/reelhost.exe" info "$strip" | awk '/^image/ {print $2 "x" $4}')
  if [ "$info" != "${image_cols}x$image_rows" ]; then
    echo "whole_process: reelhost info gives the image $info, the benchmark expects ${image_cols}x$image_rows" >&2
    exit 1
  fi
  [ ${#SIZE_LABELS[@]} -eq 1 ] && check_rss_source "$strip"

  # ffmpeg's exact open: each frame padded with the gap, tiled, the last gap
  # cropped; blank cells zero, as the module leaves them. Only the cells are
  # read, so that the trailer never becomes a frame.
  local ff_in=(-f rawvideo -pix_fmt rgba -s "${w}x$h" -i "subfile,,start,0,end,$frame_bytes,,:$strip")
  local ff_grid="pad=$pitch:$h:0:0:color=0xBFBFBFBF,tile=${cols}x$rows:color=0x00000000,crop=$image_cols:$image_rows:0:0"
  # ffmpeg's exact save: the grid columns cut out and put side by side, then
  # untiled into frames; the blank cells are dropped.
  local ff_cut="[0:v]crop=$w:$image_rows:0:0"
  if [ "$cols" -gt 1 ]; then
    local c split="[0:v]split=$cols" crops="" stack=""
    for ((c = 0; c < cols; c++)); do
      split+="[s$c]"; crops+=";[s$c]crop=$w:$image_rows:$((c * pitch)):0[c$c]"; stack+="[c$c]"
    done
    ff_cut="$split$crops;${stack}hstack=inputs=$cols"
  fi
  ff_cut+=",untile=${cols}x$rows"

  local kind id
  OUTPUT=([rh_open_png]=reelhost.png [ff_open_png]="ffmpeg.png" [rh_open_pam]="reelhost.pam"
    [ff_open_pam]="ffmpeg.pam" [cp_open]=copy.rpk [cp_save]=copy.rpk
    [rh_save_png]=saved-png.rpk [ff_save_png]=ffmpeg-png.raw
    [rh_save_pam]=saved-pam.rpk [ff_save_pam]=ffmpeg-pam.raw)
  for id in "${!OUTPUT[@]}"; do unset "TIMES[$id]" "PEAK[$id]" "FAILED[$id]" "TOLD[$id]"; done
  [ -n "$FFMPEG" ] || for id in ff_open_png ff_open_pam ff_save_png ff_save_pam; do FAILED[$id]="not run, it is not installed"; done

  local round
  for ((round = 0; round < ROUNDS; round++)); do
    for kind in png pam; do
      run "rh_open_$kind" "is_$kind" "${REELHOST[@]}" open "$strip" -o "${OUTPUT[rh_open_$kind]}"
      run "ff_open_$kind" - "$FFMPEG" -v error -nostdin -y "${ff_in[@]}" -vf "$ff_grid" -frames:v 1 "${OUTPUT[ff_open_$kind]}"
    done
    run cp_open - cp "$strip" "${OUTPUT[cp_open]}"
  done
  rm -f "${OUTPUT[cp_open]}"

  # Both savers read reelhost's image; when reelhost could not write one, ffmpeg's,
  # with the sidecar of whichever open of reelhost succeeded.
  declare -A save_in
  local sidecar=""
  for kind in png pam; do [ -f "${OUTPUT[rh_open_$kind]}.reelpack" ] && sidecar="${OUTPUT[rh_open_$kind]}.reelpack"; done
  for kind in png pam; do
    save_in[$kind]="${OUTPUT[rh_open_$kind]}"
    if [ -n "${FAILED[rh_open_$kind]:-}" ]; then
      save_in[$kind]="${OUTPUT[ff_open_$kind]}"
      [ -n "$sidecar" ] && cp "$sidecar" "${save_in[$kind]}.reelpack"
      [ -f "${save_in[$kind]}" ] || FAILED[rh_save_$kind]="neither reelhost nor ffmpeg wrote a ${kind^^} to read"
    fi
  done
  for ((round = 0; round < ROUNDS; round++)); do
    for kind in png pam; do
      run "rh_save_$kind" - "${REELHOST[@]}" save "${save_in[$kind]}" -o "${OUTPUT[rh_save_$kind]}"
      run "ff_save_$kind" - "$FFMPEG" -v error -nostdin -y -i "${save_in[$kind]}" -filter_complex "$ff_cut" \
        -frames:v "$n" -f rawvideo -pix_fmt rgba "${OUTPUT[ff_save_$kind]}"
    done
    run cp_save - cp "$strip" "${OUTPUT[cp_save]}"
  done

  printf '%-13s %-38s %-46s %s\n' "" "reelhost: median, strip MB/s, peak" "reference: median, strip MB/s, peak" "ratio"
  row "open -> PNG" rh_open_png ff_open_png ffmpeg "$strip_bytes" "$label"
  row "open -> PAM" rh_open_pam ff_open_pam ffmpeg "$strip_bytes" "$label"
  row "open -> PAM" rh_open_pam cp_open cp "$strip_bytes" "$label"
  row "save <- PNG" rh_save_png ff_save_png ffmpeg "$strip_bytes" "$label"
  row "save <- PAM" rh_save_pam ff_save_pam ffmpeg "$strip_bytes" "$label"
  row "save <- PAM" rh_save_pam cp_save cp "$strip_bytes" "$label"
  for kind in png pam; do
    [ "${save_in[$kind]}" = "${OUTPUT[rh_open_$kind]}" ] ||
      echo "save <- ${kind^^}: both read ffmpeg's ${kind^^}, because reelhost's open wrote none"
  done

  if [ -z "${FAILED[rh_open_png]:-}" ] && [ -z "${FAILED[ff_open_png]:-}" ]; then
    local ours theirs
    ours=$(stat -c %s "${OUTPUT[rh_open_png]}") theirs=$(stat -c %s "${OUTPUT[ff_open_png]}")
    echo "PNG size: reelhost $ours bytes, ffmpeg $theirs bytes (ratio $(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.2f", a / b}'))"
    if [ "$(decoded_md5 "${OUTPUT[rh_open_png]}")" = "$(decoded_md5 "${OUTPUT[ff_open_png]}")" ]; then
      echo "same grid: reelhost's PNG and ffmpeg's decode (in ffmpeg) to the same pixels"
    else
      echo "same grid: NO, reelhost's PNG and ffmpeg's decode (in ffmpeg) to different pixels"
    fi
  fi
  if [ -z "${FAILED[rh_open_pam]:-}" ] && [ -z "${FAILED[ff_open_pam]:-}" ]; then
    local a=${OUTPUT[rh_open_pam]} b=${OUTPUT[ff_open_pam]}
    if cmp -s -i "$(($(stat -c %s "$a") - image_bytes)):$(($(stat -c %s "$b") - image_bytes))" "$a" "$b"; then
      echo "same grid: reelhost's PAM and ffmpeg's hold the same pixels"
    else
      echo "same grid: NO, reelhost's PAM and ffmpeg's hold different pixels"
    fi
  fi
  for kind in png pam; do
    local saved=${OUTPUT[rh_save_$kind]} raw=${OUTPUT[ff_save_$kind]} through="reelhost's ${kind^^}"
    [ "${save_in[$kind]}" = "${OUTPUT[rh_open_$kind]}" ] || through="ffmpeg's ${kind^^}"
    if [ -n "${FAILED[rh_save_$kind]:-}" ]; then
      echo "round trip through $through: not run, the save failed"
    elif cmp -s "$strip" "$saved"; then
      echo "round trip through $through: byte-identical to the strip (cmp)"
    else
      echo "round trip through $through: DIFFERS from the strip: $(cmp "$strip" "$saved" 2>&1 | head -n 1)"
    fi
    if [ -z "${FAILED[ff_save_$kind]:-}" ]; then
      if [ "$(stat -c %s "$raw")" -eq "$frame_bytes" ] && cmp -s -n "$frame_bytes" "$strip" "$raw"; then
        echo "ffmpeg's save from $through: the frames' bytes exactly"
      else
        echo "ffmpeg's save from $through: NOT the frames' bytes ($(stat -c %s "$raw") bytes)"
      fi
    fi
  done
  cd "$ROOT" && rm -rf "$dir"
}

decoded_md5() { ffmpeg_q -i "$1" -f rawvideo -pix_fmt rgba - | md5sum | cut -d' ' -f1; }

# figures ID BYTES: "median s, MB/s, peak MiB" of a command, or its failure.
figures() {
  local id=$1 bytes=$2
  if [ -n "${FAILED[$id]:-}" ]; then echo "failed"; return; fi
  local us
  us=$(median ${TIMES[$id]})
  awk -v us="$us" -v b="$bytes" -v k="${PEAK[$id]}" \
    'BEGIN {printf "%8.3f s %7.0f MB/s %6d MiB", us / 1e6, b / us, (k + 1023) / 1024}'
}

# row LABEL OURS REFERENCE REFNAME BYTES SIZE: one line of the table, then the
# failures, each as the one line its program printed.
row() {
  local label=$1 ours=$2 ref=$3 name=$4 bytes=$5 size=$6 ratio="-"
  if [ -z "${FAILED[$ours]:-}" ] && [ -z "${FAILED[$ref]:-}" ]; then
    ratio=$(awk -v a="$(median ${TIMES[$ours]})" -v b="$(median ${TIMES[$ref]})" 'BEGIN {printf "%.2f", a / b}')
  fi
  printf '%-13s %-38s %-6s %-39s %s\n' "$label" "$(figures "$ours" "$bytes")" "$name" "$(figures "$ref" "$bytes")" "$ratio"
  local id
  for id in "$ours" "$ref"; do
    [ -n "${FAILED[$id]:-}" ] && [ -z "${TOLD[$id]:-}" ] && echo "    ${PROGRAM[${id%%_*}]} failed: ${FAILED[$id]}"
    TOLD[$id]=1
  done
  SUMMARY["$label,$size"]=$(figures "$ours" "$bytes")
}

for size in "${SIZES[@]}"; do
  # shellcheck disable=SC2086
  bench_size $size
done

# Linear time shows as the same MB/s at every size, flat memory as the same peak.
if [ ${#SIZE_LABELS[@]} -gt 1 ]; then
  echo
  echo "== reelhost at each size (frames x size): median, strip MB/s, peak"
  printf '%-13s' ""; printf ' %-38s' "${SIZE_LABELS[@]}"; echo
  for label in "open -> PNG" "open -> PAM" "save <- PNG" "save <- PAM"; do
    printf '%-13s' "$label"
    for size in "${SIZE_LABELS[@]}"; do printf ' %-38s' "${SUMMARY["$label,$size"]}"; done
    echo
  done
fi
echo
echo "ratio: reelhost's median wall time / the reference's (below 1: reelhost is faster). MB/s: strip bytes / median time."
echo "peak: the largest resident set of the process over the rounds (/usr/bin/time -f %M)."
