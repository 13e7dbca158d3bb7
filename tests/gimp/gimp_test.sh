#!/bin/bash
# The plug-in in the real GIMP, headless: one GIMP runs every step as a -b
# command of its batch, and the checks afterwards compare what it wrote with
# what reelhost makes of the same strips.
#   gimp_test.sh [BIN]   BIN: where reelhost, mkstrip and file-reelpack are (build/linux/bin)
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BIN="$(cd "${1:-$ROOT/build/linux/bin}" && pwd)"
PYTHON=/usr/bin/python3
source "$ROOT/scripts/gimp-session.sh"
T="$(mktemp -d /tmp/reelpack-gimp-test.XXXXXX)"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$T"' EXIT
cd "$T"
gimp_session_start "$T" "$BIN/file-reelpack"
reelhost() { "$BIN/reelhost" "$@"; }
mkstrip() { "$BIN/mkstrip" "$@" >/dev/null; }

failures=0
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1${2:+: $2}"; failures=$((failures + 1)); }
check() { local name="$1"; shift; if "$@"; then pass "$name"; else fail "$name"; fi; }

# --- the strips ---------------------------------------------------------
mkstrip -o sample.rpk -n 300 -W 320 -H 240                # the demo's: 3 grid columns, blank cells
mkstrip -o leading.rpk -n 7 -W 30 -H 20 -L 3 --format-word 0xC0FFEE --opaque 0x1234 --tail 0102030405060708090A
mkstrip -o blank.rpk -n 31 -W 8 -H 1000                   # 2 grid columns, 1 blank cell
mkstrip -o columns.rpk -n 101 -W 6 -H 1000                # 4 grid columns, 3 blank cells
head -c $((5 * 33 * 19 * 4)) /dev/urandom > random.cells  # any four bytes a pixel, alpha 0 among them
mkstrip -o random.rpk -n 5 -W 33 -H 17 -L 2 --raw random.cells
SMALL=(leading blank columns random)

# Files that break: the trailer's magic changed, the strip cut short (its
# trailer gone), frames missing before an intact trailer, a record of more
# frames than any file holds.
size=$(stat -c %s leading.rpk)
cp leading.rpk damaged.rpk && printf 'X' | dd of=damaged.rpk bs=1 seek=$((size - 36)) conv=notrunc status=none
head -c $((size / 2)) leading.rpk > cut.rpk
{ head -c $((size / 2)) leading.rpk; tail -c 36 leading.rpk; } > short.rpk
cp leading.rpk huge.rpk && printf '\x7f\xff\xff\xff' | dd of=huge.rpk bs=1 seek=$((size - 32)) conv=notrunc status=none
BAD=(damaged cut short huge)
# A folder this process cannot write in; root writes in any folder of its
# own, but not into sysfs.
readonly_dir="$T/readonly" && mkdir "$readonly_dir" && chmod 555 "$readonly_dir"
if touch "$readonly_dir/probe" 2>/dev/null; then rm "$readonly_dir/probe"; readonly_dir=/sys; fi
printf 'old' > existing.rpk

# --- one GIMP, every step -----------------------------------------------
# Each command runs in a Script-Fu of its own, so each carries the helpers.
prelude="$(cat "$HERE/prelude.scm")"
steps=()
add() { steps+=("$prelude (step \"$1\") $2"); }
add "roundtrip sample" '(let ((img (grid "sample.rpk"))) (export img "sample.back.rpk"))'
for s in "${SMALL[@]}"; do
  add "roundtrip $s" "(let ((img (grid \"$s.rpk\"))) (say-parasites img) (png img (top img) \"$s.gimp.png\")
     (export img \"$s.back.rpk\"))"
done
# GIMP's own choice of loader: by the extension, and by the trailer's magic for
# a name without one (an extension another loader claims, such as .data, wins).
cp leading.rpk leading-copy
add "found by name and magic" '(export (car (gimp-file-load RUN-NONINTERACTIVE "leading.rpk" "leading.rpk")) "by-name.rpk")
   (export (car (gimp-file-load RUN-NONINTERACTIVE "leading-copy" "leading-copy")) "by-magic.rpk")'
for s in leading random; do
  add "xcf $s" "(let ((img (grid \"$s.rpk\"))) (gimp-xcf-save 0 img (top img) \"$s.xcf\" \"$s.xcf\") (gimp-image-delete img)
     (export (car (gimp-xcf-load 0 \"$s.xcf\" \"$s.xcf\")) \"$s.xcf.rpk\"))"
  add "frames $s" "(let ((img (frames \"$s.rpk\"))) (say-layers img) (say-parasites img) (layer-pngs img \"$s.layer\")
     (export img \"$s.frames.rpk\"))"
done
# Frame 0's cell is the top left one; frame 2's layer is the third from the bottom.
add "edit grid" '(let ((img (grid "leading.rpk"))) (fill-rect img 4 6 12 9 (list 255 0 0)) (export img "edit-grid.rpk"))'
add "edit frames" '(let* ((img (frames "leading.rpk")) (layer (caddr (layers-bottom-first img))))
   (gimp-image-set-active-layer img layer) (fill-rect img 0 0 5 5 (list 0 0 255)) (export img "edit-frames.rpk"))'
add "new strip" '(let ((img (car (gimp-image-new 24 16 RGB))))
   (new-layer img 24 16 "first" (list 10 20 30)) (new-layer img 24 16 "second" (list 40 50 60))
   (new-layer img 24 16 "third" (list 70 80 90)) (layer-pngs img "new.layer") (export img "new.rpk"))'
# Refusals, each a batch command of its own, so that its error shows; a
# load after each shows that GIMP still opens strips.
after() { add "after $1" '(gimp-image-delete (grid "leading.rpk")) (say "loaded")'; }
add "refuse single" '(let ((img (car (gimp-image-new 8 8 RGB)))) (new-layer img 8 8 "one" (list 1 2 3))
   (export img "existing.rpk"))'
after "refuse single"
add "refuse geometry" '(let ((img (grid "leading.rpk"))) (gimp-image-scale img 40 200) (export img "existing.rpk"))'
after "refuse geometry"
add "refuse sizes" '(let ((img (car (gimp-image-new 8 8 RGB)))) (new-layer img 8 8 "big" (list 1 2 3))
   (new-layer img 6 8 "small" (list 4 5 6)) (export img "existing.rpk"))'
after "refuse sizes"
add "refuse grid layers" '(let ((img (grid "leading.rpk"))) (new-layer img 30 20 "text" (list 1 2 3))
   (export img "existing.rpk"))'
add "refuse frame count" '(let ((img (frames "leading.rpk"))) (gimp-image-remove-layer img (top img))
   (export img "existing.rpk"))'
for s in "${BAD[@]}"; do
  add "bad $s" "(grid \"$s.rpk\")"
  after "bad $s"
done
add "full disk" '(export (grid "leading.rpk") "/dev/full")'
after "full disk"
add "read-only folder" "(export (grid \"leading.rpk\") \"$readonly_dir/strip.rpk\")"
after "read-only folder"

gimp_batch "${steps[@]}" > gimp.log 2>&1 || fail "GIMP ran" "it exited with status $?"

# --- the checks -----------------------------------------------------------
# What GIMP printed during one step: from its marker to the next.
step_log() { awk -v want="script-fu-Warning: STEP $1" '/^script-fu-Warning: STEP /{on = ($0 == want); next} on' gimp.log; }
# The step's error message, as GIMP reports a procedure's failure.
step_error() { step_log "$1" | sed -n 's/^Error: Procedure execution of file-reelpack-[a-z-]* failed: \(.*\) $/\1/p'; }
succeeded() { [ -z "$(step_error "$1")" ] && step_log "$1" | grep -q '^batch command executed successfully'; }
# The pixels of a PAM file and of a PNG file, as raw RGBA.
pam_pixels() { "$PYTHON" -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(d[d.index(b"ENDHDR\n") + 7:])' "$1"; }
png_pixels() { "$PYTHON" "$ROOT/tools/pngdecode.py" "$1"; }
same_pixels_png_pam() { cmp -s <(png_pixels "$1") <(pam_pixels "$2"); }
same_pixels_png_png() { cmp -s <(png_pixels "$1") <(png_pixels "$2"); }
# The frames that differ between two strips, by number, as `reelhost frames` writes them.
changed_frames() {
  rm -rf "$T/fa" "$T/fb"
  reelhost frames "$1" -o "$T/fa" --format pam >/dev/null && reelhost frames "$2" -o "$T/fb" --format pam >/dev/null
  for f in "$T"/fa/frame_*.pam; do cmp -s "$f" "$T/fb/${f##*/}" || basename "$f" .pam; done | tr '\n' ' '
}
# reelhost's reason for the same failure: its line without "reelhost: TASK: ".
reelhost_reason() { { "$@" 2>&1 >/dev/null || true; } | sed -n 's/^reelhost: cannot [a-z]* [^:]*: //p'; }

for s in sample "${SMALL[@]}"; do
  check "load then save gives $s.rpk back byte for byte" cmp -s "$s.rpk" "$s.back.rpk"
done
for s in "${SMALL[@]}"; do
  reelhost open "$s.rpk" -o "$s.pam" >/dev/null
  check "load then PNG: the pixels of reelhost open ($s)" same_pixels_png_pam "$s.gimp.png" "$s.pam"
done
check "GIMP opens a strip by its extension" cmp -s leading.rpk by-name.rpk
check "GIMP opens a strip by its trailer's magic" cmp -s leading.rpk by-magic.rpk
check "the grid carries the parasite reelpack-layout" grep -q '^script-fu-Warning: PARASITE reelpack-layout$' \
  <(step_log "roundtrip leading")
for s in leading random; do
  check "load, XCF, reload, save gives $s.rpk back" cmp -s "$s.rpk" "$s.xcf.rpk"
  check "save from frames gives $s.rpk back" cmp -s "$s.rpk" "$s.frames.rpk"
  reelhost frames "$s.rpk" -o "$s.frames" >/dev/null
  count=$(ls "$s.frames"/frame_*.png | wc -l)
  expected_names=$(for ((k = 0; k < count; k++)); do printf 'frame %04d (100ms)\n' "$k"; done)
  names=$(step_log "frames $s" | sed -n 's/^script-fu-Warning: LAYER //p')
  check "frames of $s: one layer per frame, named in frame order" [ "$names" = "$expected_names" ]
  check "frames of $s: the parasite and the frames note" [ "$(step_log "frames $s" | grep -c '^script-fu-Warning: PARASITE reelpack-\(layout\|frames\)$')" = 2 ]
  all_same=1
  for ((k = 0; k < count; k++)); do
    same_pixels_png_png "$s.layer.$k.png" "$(printf '%s.frames/frame_%04d.png' "$s" "$k")" || all_same=""
  done
  check "frames of $s: each layer's pixels are its frame's" [ -n "$all_same" ]
done
check "an edit of the grid changes frame 0 only" [ "$(changed_frames leading.rpk edit-grid.rpk)" = "frame_0000 " ]
check "an edit of frame 2's layer changes frame 2 only" [ "$(changed_frames leading.rpk edit-frames.rpk)" = "frame_0002 " ]
reelhost pack new.layer.0.png new.layer.1.png new.layer.2.png -o new.pack.rpk >/dev/null
check "a new strip from layers is the strip reelhost pack makes of them" cmp -s new.rpk new.pack.rpk

expect_error() {  # STEP EXPECTED-MESSAGE; a temporary file's random name as partial-*
  local got; got="$(step_error "$1" | sed 's/partial-[0-9a-f]*/partial-*/')"
  if [ "$got" = "$2" ]; then pass "$1: $2"; else fail "$1" "said '$got', expected '$2'"; fi
}
expect_error "refuse single" "the image did not come from a strip: it has no reelpack-layout parasite, and a new strip is made of two or more layers of one size ($(reelhost_reason reelhost save new.layer.0.png -o x.rpk | sed -n 's/.*no sidecar [^ ]* (\(.*\))$/\1/p'))"
printf 'P7\nWIDTH 40\nHEIGHT 200\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' > scaled.pam
head -c $((40 * 200 * 4)) /dev/zero >> scaled.pam
reelhost open leading.rpk -o leading.pam >/dev/null
geometry="$(reelhost_reason reelhost save scaled.pam --sidecar leading.pam.reelpack -o x.rpk | sed 's/;.*//')"
expect_error "refuse geometry" "$geometry; the module said: Obraz již není ve formátu Kotoučník (byla změněna velikost obrazu nebo počet kanálů). Proto nemůže být uložen ve formátu Kotoučník."
expect_error "refuse sizes" "the layer 'small' is 6 x 8 pixels, but the layer 'big' is 8 x 8: the frames of a strip all have one size"
expect_error "refuse grid layers" "a grid image is one layer, and this one holds 2: merge them (Image > Merge Visible Layers) before the export"
expect_error "refuse frame count" "the image holds 6 layers, but its strip has 7 frames: each frame is one layer"
check "no refused export wrote anything" [ "$(cat existing.rpk)" = old ]
for s in "${BAD[@]}"; do
  expect_error "bad $s" "$(reelhost_reason reelhost open "$s.rpk" -o x.pam)"
done
expect_error "full disk" "$(reelhost_reason reelhost save leading.pam -o /dev/full)"
expect_error "read-only folder" "$(reelhost_reason reelhost save leading.pam -o "$readonly_dir/strip.rpk" | sed 's/partial-[0-9a-f]*/partial-*/')"
for name in "refuse single" "refuse geometry" "refuse sizes" "${BAD[@]/#/bad }" "full disk" "read-only folder"; do
  check "after $name, GIMP still loads a strip" grep -q '^script-fu-Warning: loaded$' <(step_log "after $name")
done
check "no temporary file is left" [ -z "$(find "$T" -maxdepth 1 -name "*partial-*")" ]

if [ "$failures" -ne 0 ]; then
  echo "--- GIMP's log"; cat gimp.log
  echo "$failures GIMP checks failed"; exit 1
fi
echo "every GIMP check passed"
