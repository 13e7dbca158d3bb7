#!/bin/bash
# The ./reelhost launcher: output passes through untouched, the exit status is
# the program's own. $1 the launcher, $2 the folder of the built program.
set -uo pipefail
launcher=$1
export REELHOST_BIN=$2
fail() { echo "launcher: $*" >&2; exit 1; }
# The launcher sets the locale itself; bash would only warn that glibc lacks it.
run() { env -u LC_ALL "$launcher" "$@"; }

help=$(run --help) || fail "--help failed"
[[ $help == *"Usage: reelhost [OPTIONS] COMMAND"* ]] || fail "no usage line in: $help"
[[ $help != *$'\r'* ]] || fail "carriage returns in the output"

err=$(run opne 2>&1 >/dev/null); status=$?
[ "$status" -eq 106 ] || fail "an unknown command exited with $status, not CLI11's 106"
[[ $err == "reelhost: unknown command opne;"* ]] || fail "unexpected message: $err"
# A pipe carries the image byte for byte: the same PAM as a file gets.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
wine "$REELHOST_BIN/mkstrip.exe" -o s.rpk -n 5 -W 7 -H 3 </dev/null >/dev/null || fail "mkstrip failed"
run open s.rpk -o file.pam >/dev/null || fail "open to a file failed"
run open s.rpk --format pam -o - | cmp - file.pam || fail "the PAM on standard output differs from the file"
[ ! -e -.reelpack ] || fail "standard output got a sidecar"
err=$(run open s.rpk -o - 2>&1 >/dev/null) && fail "standard output without --format was taken"
[[ $err == *"standard output needs --format png or pam"* ]] || fail "unexpected message: $err"
# A stream of frames in and out: bytes that a text-mode stream would change
# (CR LF, and 0x1A, which ends a text-mode read) pass unchanged both ways.
frame() { printf 'P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n'"$1"; }
{ frame '\r\n\x1a\n\r\r\n\x1a'; frame '\x1a\x1a\r\n\n\n\r\x01'; } > stream.pam
run pack - -o streamed.rpk < stream.pam >/dev/null || fail "pack of a stream on standard input failed"
run frames streamed.rpk -o - | cmp - stream.pam || fail "frames on standard output differ from the stream packed"
echo "launcher: output, a piped image, streams of frames both ways and the exit status pass through"
