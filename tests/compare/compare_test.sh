#!/bin/bash
# The native program and the Windows program under wine give the same answers
# on the same strips: info, open to PAM byte for byte, open to PNG with the same
# pixels (read by a decoder of our own), save byte for byte from either one's
# image, frames and pack, and the thumbnail with the same pixels. Each program
# also reads the other's files.
#   $1 folder of the native reelhost and mkstrip, $2 folder of reelhost.exe,
#   $3 the version both must print
set -uo pipefail
native_bin=$(readlink -f "$1") windows_bin=$(readlink -f "$2") version=$3
decoder="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/pngdecode.py"
for program in "$native_bin/reelhost" "$native_bin/mkstrip" "$windows_bin/reelhost.exe"; do
  [ -f "$program" ] || { echo "compare: $program is missing; build the linux and mingw presets" >&2; exit 1; }
done

# Each check returns non-zero after saying what failed; a strip stops at its
# first failure, since what follows would only repeat it.
failures=0 shape=""
fail() { echo "FAIL [$shape] $*" >&2; failures=$((failures + 1)); return 1; }
native() { "$native_bin/reelhost" "$@" </dev/null; }
# Relative paths only: under wine a leading / would read as an option.
windows() { wine "$windows_bin/reelhost.exe" "$@" </dev/null; }
# both ARGS...: the same command through each program, in n-OUT and w-OUT; the
# placeholder @ in ARGS is replaced by n or w.
both() {
  local side
  for side in n w; do
    local args=("${@//@/$side}") program=native
    [ $side = w ] && program=windows
    $program "${args[@]}" >"$side.out" 2>"$side.err" || fail "$program $*: $(head -n 1 "$side.err")" || return
  done
}
same() { cmp -s "$1" "$2" || fail "$1 and $2 differ: $(cmp "$1" "$2" 2>&1 | head -n 1)"; }
pixels() { python3 "$decoder" "$1" >"$1.rgba" || fail "$1 does not decode: $(python3 "$decoder" "$1" 2>&1 >/dev/null)"; }
# pam_pixels PAM RGBA: the PAM ends with those pixels, after its header.
pam_pixels() { tail -c "$(stat -c %s "$2")" "$1" | cmp -s - "$2" || fail "$2 does not hold the pixels of $1"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
cd "$work" || exit 1

[ "$(native --version)" = "reelhost $version" ] || fail "native --version: $(native --version 2>&1)"
[ "$(windows --version)" = "reelhost $version" ] || fail "windows --version: $(windows --version 2>&1)"

# name, then mkstrip's options: one grid column with leading rows; three grid
# columns with a blank cell; three full grid columns with leading rows and
# every trailer field set.
shapes=(
  "leading-rows -n 7 -W 5 -H 3 -L 2"
  "blank-cells -n 5 -W 1 -H 10001"
  "grid-columns -n 9 -W 2 -H 9000 -L 1000 --format-word 0x12345678 --opaque 0xBEEF --tail 00112233445566778899"
)
compare_strip() {
  both info s.rpk || return
  same n.out w.out || return

  both open s.rpk -o @.pam || return
  same n.pam w.pam || return
  same n.pam.reelpack w.pam.reelpack || return

  both open s.rpk -o @.png || return
  same n.png.reelpack n.pam.reelpack || return
  pixels n.png && pixels w.png || return
  same n.png.rgba w.png.rgba || return
  pam_pixels n.pam n.png.rgba || return

  # Each program saves its own image and the other's.
  local image
  for image in n.png w.png n.pam; do
    both save "$image" -o "@-from-$image.rpk" || return
    same s.rpk "n-from-$image.rpk" && same s.rpk "w-from-$image.rpk" || return
  done

  both frames s.rpk -o @-pam --format pam || return
  diff -r n-pam w-pam >/dev/null || fail "frames as PAM differ: $(diff -rq n-pam w-pam | head -n 1)" || return
  both frames s.rpk -o @-png || return
  diff <(cd n-png && ls) <(cd w-png && ls) >/dev/null || fail "frames as PNG get different names" || return
  same n-png/strip.reelpack n-pam/strip.reelpack || return

  # Back from the frames: each program packs the other's PNG frames, which
  # shows their pixels right, and its own PAM frames.
  native pack w-png --fields w-png/strip.reelpack -o n-packed-png.rpk >/dev/null 2>n.err ||
    fail "native pack: $(head -n 1 n.err)" || return
  windows pack n-png --fields n-png/strip.reelpack -o w-packed-png.rpk >/dev/null 2>w.err ||
    fail "windows pack: $(head -n 1 w.err)" || return
  both pack @-pam --fields @-pam/strip.reelpack -o @-packed-pam.rpk || return
  local packed
  for packed in n-packed-png w-packed-png n-packed-pam w-packed-pam; do same s.rpk "$packed.rpk" || return; done

  both thumbnail s.rpk -o @-thumb.png --size 3 || return
  pixels n-thumb.png && pixels w-thumb.png || return
  same n-thumb.png.rgba w-thumb.png.rgba
}

for entry in "${shapes[@]}"; do
  read -r shape options <<<"$entry"
  mkdir "$shape" && cd "$shape" || exit 1
  # shellcheck disable=SC2086
  if "$native_bin/mkstrip" -o s.rpk $options >/dev/null; then compare_strip; else fail "mkstrip $options failed"; fi
  cd ..
done

if [ "$failures" -gt 0 ]; then
  echo "compare: $failures differences between the native and the Windows program" >&2
  exit 1
fi
echo "compare: the native and the Windows program agree on ${#shapes[@]} strips"
