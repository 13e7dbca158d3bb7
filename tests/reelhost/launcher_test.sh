#!/bin/bash
# The ./reelhost launcher: output passes through untouched, the exit status is
# the program's own, and --help says which program runs. $1 the launcher, $2
# the folder of the built program, $3 native or windows: which program it is.
set -uo pipefail
launcher=$1 bin=$2 kind=$3
fail() { echo "launcher ($kind): $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$kind" = native ]; then
  export REELHOST_NATIVE_BIN=$bin
  # Any start of wine or GIMP would leave its mark: the native program never
  # needs either, not even for a thumbnail, the command that file managers run.
  mkdir "$work/path"
  for program in wine gimp gimp-2.10 gimp-console gimp-console-2.10; do
    printf '#!/bin/sh\ntouch %q\nexit 1\n' "$work/$program-started" > "$work/path/$program"
    chmod +x "$work/path/$program"
  done
  export PATH="$work/path:$PATH"
  run() { env -u REELHOST_WINDOWS "$launcher" "$@"; }
  mkstrip() { "$bin/mkstrip" "$@"; }
  program="the native program"
else
  export REELHOST_BIN=$bin
  # The launcher sets the locale itself; bash would only warn that glibc lacks it.
  run() { env -u LC_ALL "$launcher" --windows "$@"; }
  mkstrip() { wine "$bin/mkstrip.exe" "$@" </dev/null; }
  program="the Windows program"
fi

help=$(run --help) || fail "--help failed"
[[ $help == *"Usage: reelhost [OPTIONS] COMMAND"* ]] || fail "no usage line in: $help"
[[ $help == *"This is $program,"* ]] || fail "--help does not say it is $program: $help"
[[ $help != *$'\r'* ]] || fail "carriage returns in the output"

err=$(run opne 2>&1 >/dev/null); status=$?
[ "$status" -eq 106 ] || fail "an unknown command exited with $status, not CLI11's 106"
[[ $err == "reelhost: unknown command opne;"* ]] || fail "unexpected message: $err"
# A pipe carries the image byte for byte: the same PAM as a file gets.
cd "$work"
mkstrip -o s.rpk -n 5 -W 7 -H 3 >/dev/null || fail "mkstrip failed"
run info s.rpk >/dev/null || fail "info failed"
run open s.rpk -o file.pam >/dev/null || fail "open to a file failed"
run open s.rpk --format pam -o - | cmp - file.pam || fail "the PAM on standard output differs from the file"
# And a strip, from save and from pack, byte for byte.
run save file.pam -o - | cmp - s.rpk || fail "the strip save wrote on standard output differs"
run frames s.rpk -o - | run pack - --fields file.pam.reelpack -o - | cmp - s.rpk ||
  fail "the strip pack wrote on standard output differs"
[ ! -e -.reelpack ] || fail "standard output got a sidecar"
err=$(run open s.rpk -o - 2>&1 >/dev/null) && fail "standard output without --format was taken"
[[ $err == *"standard output needs --format png or pam"* ]] || fail "unexpected message: $err"
# A stream of frames in and out: bytes that a text-mode stream would change
# (CR LF, and 0x1A, which ends a text-mode read) pass unchanged both ways.
frame() { printf 'P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n'"$1"; }
{ frame '\r\n\x1a\n\r\r\n\x1a'; frame '\x1a\x1a\r\n\n\n\r\x01'; } > stream.pam
run pack - -o streamed.rpk < stream.pam >/dev/null || fail "pack of a stream on standard input failed"
run frames streamed.rpk -o - | cmp - stream.pam || fail "frames on standard output differ from the stream packed"
# A thumbnail, the command file managers run, to a file and down a pipe.
run thumbnail s.rpk -o thumb.png >/dev/null || fail "thumbnail failed"
run thumbnail s.rpk -o - | cmp - thumb.png || fail "the thumbnail on standard output differs from the file"
if [ "$kind" = native ]; then
  # What only the Windows program shows: one sentence naming the flag, and a failure.
  for command in about module; do
    err=$(run $command 2>&1 >/dev/null) && fail "$command reported success"
    [[ $err == "reelhost: cannot "*": the native program "*"; $launcher --windows $command can" ]] ||
      fail "unexpected message for $command: $err"
  done
  started=$(cd "$work" && ls -- *-started 2>/dev/null)
  [ -z "$started" ] || fail "the native program started ${started//-started/}"
else
  # Without a display no window can be shown, and the run says so.
  err=$(env -u DISPLAY -u LC_ALL "$launcher" --windows about --auto-close 2>&1 >/dev/null) &&
    fail "about without a display reported success"
  [[ $err == "reelhost: cannot show the module's about box: no window can be shown here: there is no display"* ]] ||
    fail "unexpected message for about without a display: $err"
  help=$(env -u LC_ALL REELHOST_WINDOWS=1 "$launcher" --help) || fail "REELHOST_WINDOWS=1 --help failed"
  [[ $help == *"This is $program,"* ]] || fail "REELHOST_WINDOWS=1 does not run $program: $help"
fi
echo "launcher ($kind): output, a piped image, streams of frames both ways and the exit status pass through"
