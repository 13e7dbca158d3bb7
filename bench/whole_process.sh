#!/bin/bash
# The whole-process benchmark: what a person runs, timed beside a reference in
# alternating rounds, on all cores and pinned to two (taskset -c 0,1 on every
# side). The native reelhost is measured against the goals; the Windows program
# under wine runs in the same rounds for comparison.
#   info with nothing warm (a fresh process): at most 10 ms
#   open -> PAM: at most 1.3 x cp of the strip
#   open -> PNG: at most 0.15 x ffmpeg's time (0.3 on 2 cores), the PNG no larger
#   save <- PNG: at most 0.2 x ffmpeg's time (0.3 on 2 cores), from reelhost's
#     own PNG, one that ffmpeg wrote (no filter) and one that ImageMagick wrote
#     with its adaptive filters
#   the largest strip: the round trip byte-identical, peak memory <= 64 MiB each way
#
#   bench/whole_process.sh [--quick]
#
# Full: 300 frames of 320 x 240 (92 MB, 5 rounds) and 1000 frames of 640 x 360
# (922 MB, 3 rounds, when disk and memory allow). --quick: 100 and 300 frames
# of 320 x 240, 3 rounds. Files go to build/bench-whole, removed at the end.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

SIZES=("300 320 240 5" "1000 640 360 3")
case "${1:-}" in
  --quick) SIZES=("100 320 240 3" "300 320 240 3") ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

# ffmpeg and ImageMagick are the benchmark's references only; no build or test needs ffmpeg.
"$ROOT/scripts/install-deps.sh" ffmpeg time >&2 || { echo "whole_process: could not install ffmpeg and time" >&2; exit 1; }
"$ROOT/scripts/build.sh" linux mingw >/dev/null || exit 1
for tool in ffmpeg convert-im6.q16 taskset python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "whole_process: $tool is missing" >&2; exit 1; }
done

# shellcheck source=SCRIPTDIR/../scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
WINE_LOCALE="$LC_ALL"   # the module's code page, for wine only
export LC_ALL=C         # plain decimal points for the figures
NATIVE_BIN="$ROOT/build/linux/bin" WINDOWS_BIN="$ROOT/build/mingw/bin"
WORK="$ROOT/build/bench-whole"
PNGDECODE=(python3 "$ROOT/tools/pngdecode.py")

finish() {
  LC_ALL="$WINE_LOCALE" wineserver -k </dev/null >/dev/null 2>&1
  rm -rf "$WORK"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP
rm -rf "$WORK"
mkdir -p "$WORK/magick"
# ImageMagick's stock policy refuses grids this large; a copy with the size
# and resource limits raised serves the benchmark.
sed -E -e 's/(name="(width|height)" value=)"[^"]*"/\1"64KP"/' \
  -e 's/(name="(area|memory|map|disk)" value=)"[^"]*"/\1"64GiB"/' /etc/ImageMagick-6/policy.xml >"$WORK/magick/policy.xml"
export MAGICK_CONFIGURE_PATH="$WORK/magick"

NATIVE=("$NATIVE_BIN/reelhost")
# reelhost.exe is given relative paths: under wine, a leading / reads as an option.
WINE=(env LC_ALL="$WINE_LOCALE" wine)
WINDOWS=("${WINE[@]}" "$WINDOWS_BIN/reelhost.exe")
ffmpeg_q() { ffmpeg -v error -nostdin -y "$@"; }
mib() { echo $((($1 + 1023) / 1024)); }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# --- one timed run ---------------------------------------------------------
# run ID CHECK COMMAND...: runs the command under /usr/bin/time (pinned when
# PIN is set), appends its wall time (microseconds) to TIMES[ID] and keeps the
# largest peak resident set (KiB) in PEAK[ID]. CHECK is a function given
# OUTPUT[ID], or "-"; when the command or the check fails, FAILED[ID] holds the
# one line that says why, and later rounds skip the command.
declare -A TIMES PEAK FAILED OUTPUT
PIN=()
run() {
  local id=$1 check=$2; shift 2
  [ -n "${FAILED[$id]:-}" ] && return
  local out="${OUTPUT[$id]:-}"
  [ -n "$out" ] && rm -f "$out"
  local start=${EPOCHREALTIME/[.,]/}
  "${PIN[@]}" /usr/bin/time -o "$WORK/rss" -f %M "$@" </dev/null >"$WORK/stdout" 2>"$WORK/stderr"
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
is_pam() { [ "$(leading_hex "$1" 3)" = 50370a ] || echo "$1 is not a PAM"; }

# figures ID BYTES: "median s, MB/s, peak MiB" of a command, or its failure.
figures() {
  local id=$1 bytes=$2
  if [ -n "${FAILED[$id]:-}" ]; then printf '%-31s' "failed"; return; fi
  awk -v us="$(median ${TIMES[$id]})" -v b="$bytes" -v k="${PEAK[$id]}" \
    'BEGIN {printf "%7.3f s %6.0f MB/s %5d MiB", us / 1e6, b / us, (k + 1023) / 1024}'
}
ratio() {
  [ -n "${FAILED[$1]:-}" ] || [ -n "${FAILED[$2]:-}" ] && { echo "-"; return; }
  awk -v a="$(median ${TIMES[$1]})" -v b="$(median ${TIMES[$2]})" 'BEGIN {printf "%.2f", a / b}'
}
# row LABEL SUFFIX REFERENCE-ID REFERENCE-NAME GOAL BYTES: native, reference
# and Windows figures, both ratios, and the goal against the native ratio.
row() {
  local label=$1 op=$2 ref=$3 name=$4 goal=$5 bytes=$6 n="n_$2" w="w_$2" verdict=""
  local r
  r=$(ratio "$n" "$ref")
  if [ "$goal" != - ] && [ "$r" != - ]; then
    verdict=$(awk -v r="$r" -v g="$goal" 'BEGIN {print (r <= g) ? "met" : "MISSED"}')
  fi
  printf '%-20s %s   %-6s %s   %5s  %-6s %-6s   %s   %5s\n' "$label" "$(figures "$n" "$bytes")" "$name" \
    "$(figures "$ref" "$bytes")" "$r" "$goal" "$verdict" "$(figures "$w" "$bytes")" "$(ratio "$w" "$ref")"
  local id
  for id in "$n" "$ref" "$w"; do
    [ -n "${FAILED[$id]:-}" ] && echo "    $id failed: ${FAILED[$id]}"
  done
}

# --- the machine -----------------------------------------------------------
mem_avail() { awk '/^MemAvailable/ {print $2}' /proc/meminfo; }
echo "machine: $(nproc) cores (nproc), $(mib "$(awk '/^MemTotal/ {print $2}' /proc/meminfo)") MiB memory;" \
  "$(ffmpeg -version | head -n 1 | cut -d' ' -f1-3); $(convert-im6.q16 -version | head -n 1 | cut -d' ' -f2-3);" \
  "$(wine --version)"
echo "native:  $("${NATIVE[@]}" --version), build/linux/bin/reelhost"
echo "windows: $("${WINDOWS[@]}" --version </dev/null | tr -d '\r'), wine build/mingw/bin/reelhost.exe," \
  "with a persistent wineserver started before its timed runs (except info with nothing warm)"
echo "content: ffmpeg's testsrc2 frames (rawvideo rgba) closed with a trailer by mkstrip --raw"

# shellcheck source=SCRIPTDIR/strips.sh
source "$ROOT/bench/strips.sh"

# info with nothing warm: a fresh process each time, and for wine no server.
bench_info() {
  local strip=$1 k
  for ((k = 0; k < 11; k++)); do run n_info - "${NATIVE[@]}" info "$strip"; done
  for ((k = 0; k < 3; k++)); do
    LC_ALL="$WINE_LOCALE" wineserver -k </dev/null >/dev/null 2>&1
    LC_ALL="$WINE_LOCALE" wineserver -w </dev/null >/dev/null 2>&1
    run w_info - "${WINDOWS[@]}" info "$strip"
  done
  local verdict
  verdict=$(awk -v us="$(median ${TIMES[n_info]})" 'BEGIN {print (us <= 10000) ? "met" : "MISSED"}')
  echo "info, nothing warm (fresh process; wine with no server running): native" \
    "$(awk -v us="$(median ${TIMES[n_info]})" 'BEGIN {printf "%.1f ms", us / 1e3}') (median of 11; goal <= 10 ms:" \
    "$verdict), peak $(mib "${PEAK[n_info]}") MiB; windows $(figures w_info 0 | awk '{print $1, $2}') (median of 3)"
  [ -n "${FAILED[n_info]:-}${FAILED[w_info]:-}" ] && echo "    failed: ${FAILED[n_info]:-}${FAILED[w_info]:-}"
  # From here on wine's start stays outside the figures (as in scripts/test.sh).
  LC_ALL="$WINE_LOCALE" wineserver -p </dev/null >/dev/null 2>&1
  "${WINE[@]}" cmd /c exit </dev/null >/dev/null 2>&1
}

# --- one size --------------------------------------------------------------
INFO_DONE=""
bench_size() {
  local n=$1 w=$2 h=$3 rounds=$4
  local dir="$WORK/$n-${w}x$h" cell=$((w * h * 4))
  local frame_bytes=$((n * cell)) strip_bytes=$((n * cell + w * 64))
  mkdir -p "$dir" && cd "$dir" || exit 1
  local strip=strip.rpk
  echo
  # Strip, three PNGs, two PAMs, outputs; ImageMagick holds the grid at 16 bits a sample.
  local need_disk=$((7 * strip_bytes / 1024)) need_mem=$((3 * strip_bytes / 1024)) disk_avail
  disk_avail=$(df --output=avail -k . | tail -n 1)
  if [ "$disk_avail" -lt "$need_disk" ] || [ "$(mem_avail)" -lt "$need_mem" ]; then
    echo "== $n frames of $w x $h: skipped, it needs $(mib "$need_disk") MiB of disk and $(mib "$need_mem") MiB of" \
      "memory; $(mib "$disk_avail") MiB and $(mib "$(mem_avail)") MiB are free"
    cd "$ROOT" && return
  fi
  make_strip "$strip" "$n" "$w" "$h" || { echo "== $n frames of $w x $h: the strip could not be made"; cd "$ROOT"; return; }
  [ "$(stat -c %s "$strip")" -eq "$strip_bytes" ] || { echo "whole_process: $strip is not $strip_bytes bytes" >&2; exit 1; }
  # The grid as the module describes it, for ffmpeg's chains.
  local cols rows image_cols image_rows
  read -r image_cols image_rows < <("${NATIVE[@]}" info "$strip" | awk '/^image/ {print $2, $4}')
  read -r rows cols < <("${NATIVE[@]}" info "$strip" | awk '/^grid/ {print $2, $5}')
  local pitch=$((w + 10))
  echo "== $n frames of $w x $h: strip $((strip_bytes / 1000000)) MB, grid $image_cols x $image_rows" \
    "($cols grid columns, $rows grid rows)"
  if [ -z "$INFO_DONE" ]; then bench_info "$strip"; INFO_DONE=1; fi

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

  # The three PNGs that save reads, each with the sidecar of reelhost's open:
  # reelhost's own, ffmpeg's (no filter) and ImageMagick's (adaptive filters).
  "${NATIVE[@]}" open "$strip" -o own.png >/dev/null || { echo "whole_process: native open failed" >&2; exit 1; }
  ffmpeg_q "${ff_in[@]}" -vf "$ff_grid" -frames:v 1 -pred none ffmpeg.png
  convert-im6.q16 own.png -define png:compression-filter=5 -define png:color-type=6 magick.png
  local kind
  for kind in ffmpeg magick; do cp own.png.reelpack "$kind.png.reelpack"; done
  for kind in own ffmpeg magick; do
    echo "  $kind.png: $(stat -c %s "$kind.png") bytes; rows by filter: $("${PNGDECODE[@]}" --filters "$kind.png" 2>&1)"
  done

  OUTPUT=([n_open_png]=n.png [w_open_png]=w.png [ff_open_png]=ff.png
    [n_open_pam]=n.pam [w_open_pam]=w.pam [cp_open]=copy.rpk [cp_save]=copy.rpk
    [n_save_pam]=n-pam.rpk [w_save_pam]=w-pam.rpk)
  for kind in own ffmpeg magick; do
    OUTPUT[n_save_$kind]=n-$kind.rpk OUTPUT[w_save_$kind]=w-$kind.rpk OUTPUT[ff_save_$kind]=ff-$kind.raw
  done
  local cpus round
  for cpus in all 0,1; do
    PIN=()
    [ "$cpus" = all ] || PIN=(taskset -c "$cpus")
    for id in "${!OUTPUT[@]}"; do unset "TIMES[$id]" "PEAK[$id]" "FAILED[$id]"; done
    for ((round = 0; round < rounds; round++)); do
      for kind in png pam; do
        run "n_open_$kind" "is_$kind" "${NATIVE[@]}" open "$strip" -o "${OUTPUT[n_open_$kind]}"
        if [ $kind = png ]; then
          run ff_open_png - ffmpeg -v error -nostdin -y "${ff_in[@]}" -vf "$ff_grid" -frames:v 1 "${OUTPUT[ff_open_png]}"
        else
          run cp_open - cp "$strip" "${OUTPUT[cp_open]}"
        fi
        run "w_open_$kind" "is_$kind" "${WINDOWS[@]}" open "$strip" -o "${OUTPUT[w_open_$kind]}"
      done
      for kind in own ffmpeg magick; do
        run "n_save_$kind" - "${NATIVE[@]}" save "$kind.png" -o "${OUTPUT[n_save_$kind]}"
        run "ff_save_$kind" - ffmpeg -v error -nostdin -y -i "$kind.png" -filter_complex "$ff_cut" \
          -frames:v "$n" -f rawvideo -pix_fmt rgba "${OUTPUT[ff_save_$kind]}"
        run "w_save_$kind" - "${WINDOWS[@]}" save "$kind.png" -o "${OUTPUT[w_save_$kind]}"
      done
      if [ -f n.pam ]; then
        run n_save_pam - "${NATIVE[@]}" save n.pam -o "${OUTPUT[n_save_pam]}"
        run cp_save - cp "$strip" "${OUTPUT[cp_save]}"
        run w_save_pam - "${WINDOWS[@]}" save n.pam -o "${OUTPUT[w_save_pam]}"
      fi
    done

    local two=$([ "$cpus" = all ] || echo 1)
    echo
    echo "-- $([ "$cpus" = all ] && echo "all $(nproc) cores" || echo "pinned to cores $cpus (taskset)"), $rounds rounds;" \
      "median, strip MB/s, peak memory"
    printf '%-20s %-31s   %-6s %-31s   %5s  %-13s   %-31s   %s\n' "" "native" "" "reference" "ratio" "goal" \
      "windows (wine)" "ratio"
    row "open -> PAM" open_pam cp_open cp 1.3 "$strip_bytes"
    row "open -> PNG" open_png ff_open_png ffmpeg "$([ -n "$two" ] && echo 0.3 || echo 0.15)" "$strip_bytes"
    for kind in own ffmpeg magick; do
      row "save <- PNG ($kind)" "save_$kind" "ff_save_$kind" ffmpeg "$([ -n "$two" ] && echo 0.3 || echo 0.2)" "$strip_bytes"
    done
    row "save <- PAM" save_pam cp_save cp - "$strip_bytes"

    # What the outputs hold: checked on every pass, since each pass writes them anew.
    local ours theirs
    if [ -f n.png ] && [ -f ff.png ]; then
      ours=$(stat -c %s n.png) theirs=$(stat -c %s ff.png)
      echo "  PNG size: native $ours bytes, ffmpeg $theirs bytes, ratio" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.2f (goal <= 1: %s)", a / b, (a <= b) ? "met" : "MISSED"}');" \
        "windows $(stat -c %s w.png 2>/dev/null || echo -) bytes"
      if [ "$(decoded_md5 n.png)" = "$(decoded_md5 ff.png)" ] && [ "$(decoded_md5 w.png)" = "$(decoded_md5 ff.png)" ]; then
        echo "  same grid: the native, Windows and ffmpeg PNGs decode (in ffmpeg) to the same pixels"
      else
        echo "  same grid: NO, the native, Windows and ffmpeg PNGs decode to different pixels"
      fi
    fi
    local saved same=() differ=()
    for saved in n-own n-ffmpeg n-magick n-pam w-own w-ffmpeg w-magick w-pam; do
      if [ -f "$saved.rpk" ] && cmp -s "$strip" "$saved.rpk"; then same+=("$saved"); else differ+=("$saved"); fi
    done
    echo "  round trip, byte-identical to the strip (cmp): ${same[*]:-none}${differ:+; NOT: ${differ[*]}}"
    for kind in own ffmpeg magick; do
      [ -f "ff-$kind.raw" ] && ! cmp -s -n "$frame_bytes" "$strip" "ff-$kind.raw" &&
        echo "  ffmpeg's save from $kind.png: NOT the frames' bytes"
    done
    if [ -n "$LARGEST" ] && [ -z "$two" ]; then
      local open_peak save_peak
      open_peak=$(mib "${PEAK[n_open_pam]:-0}") save_peak=$(mib "${PEAK[n_save_own]:-0}")
      echo "  largest strip: native peak ${open_peak} MiB (open -> PAM), $(mib "${PEAK[n_open_png]:-0}") MiB (open -> PNG)," \
        "${save_peak} MiB (save <- own PNG), $(mib "${PEAK[n_save_pam]:-0}") MiB (save <- PAM); goal <= 64 MiB:" \
        "$(awk -v a="$(mib "${PEAK[n_open_png]:-999999}")" -v b="$(mib "${PEAK[n_save_own]:-999999}")" \
          -v c="$open_peak" -v d="$(mib "${PEAK[n_save_pam]:-999999}")" \
          'BEGIN {print (a <= 64 && b <= 64 && c <= 64 && d <= 64) ? "met" : "MISSED"}')"
    fi
  done
  cd "$ROOT" && rm -rf "$dir"
}

decoded_md5() { ffmpeg_q -i "$1" -f rawvideo -pix_fmt rgba - | md5sum | cut -d' ' -f1; }

LARGEST=""
for size in "${SIZES[@]}"; do
  # The last size is the largest: its peaks are held to the goal.
  [ "$size" = "${SIZES[-1]}" ] && LARGEST=1
  # shellcheck disable=SC2086
  bench_size $size
done
echo
echo "ratio: median wall time / the reference's (below 1: faster). MB/s: strip bytes / median time."
echo "peak: the largest resident set over the rounds (/usr/bin/time -f %M); under wine, of reelhost.exe's own process."
