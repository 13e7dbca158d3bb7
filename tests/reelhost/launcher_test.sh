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
echo "launcher: output, a piped image and the exit status pass through"
