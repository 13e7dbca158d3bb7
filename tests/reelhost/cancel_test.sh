#!/bin/bash
# Through the launcher, as a person runs it: a cancel by any catchable signal,
# early or late, ends the run with a non-zero status and a sentence and leaves
# no unfinished file; a closed pipe and a full disk are told in plain words
# with the file's name, and nothing is left on the disk. $1 the launcher, $2 the folder of the built program, $3
# native or windows.
set -uo pipefail
launcher=$1 bin=$2 kind=$3
fail() { echo "cancel ($kind): $*" >&2; exit 1; }
work=$(mktemp -d)
mounted=""
cleanup() {
  [ -z "$mounted" ] || umount "$work/full"
  rm -rf "$work"
}
trap cleanup EXIT
# A job started in the background gets SIGINT ignored; a terminal's does not.
# The signal goes to the launcher itself, not to a shell around it.
if [ "$kind" = native ]; then
  export REELHOST_NATIVE_BIN=$bin
  reelhost=(env --default-signal=INT -u REELHOST_WINDOWS "$launcher")
  mkstrip() { "$bin/mkstrip" "$@"; }
  delays=(0.05 0.2)
  late=0.2
else
  export REELHOST_BIN=$bin
  reelhost=(env --default-signal=INT -u LC_ALL "$launcher" --windows)
  mkstrip() { wine "$bin/mkstrip.exe" "$@" </dev/null; }
  delays=(0.05 0.6)
  late=0.6  # once the program has installed its handler
fi
cd "$work" || fail "no work folder"
mkstrip -o big.rpk -n 300 -W 320 -H 240 >/dev/null || fail "mkstrip failed"
mkstrip -o small.rpk -n 40 -W 64 -H 48 >/dev/null || fail "mkstrip failed"
# Many small frames: frames of it takes longer than any delay here, on both
# systems, however fast the machine.
mkstrip -o many.rpk -n 10000 -W 16 -H 16 >/dev/null || fail "mkstrip failed"

run() { "${reelhost[@]}" "$@"; }
partials() { find "$work" -name '*.partial-*' | head -3; }

for signal in INT TERM HUP; do
  for delay in "${delays[@]}"; do
    rm -rf frames
    "${reelhost[@]}" frames many.rpk -o frames >/dev/null 2>err &
    pid=$!
    sleep "$delay"
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    case="SIG$signal after ${delay} s"
    [ "$status" -ne 0 ] || fail "$case: exit status 0"
    grep -q cancelled err || fail "$case: no sentence saying so: $(cat err)"
    [ -z "$(partials)" ] || fail "$case: left $(partials)"
  done
done

# A signal to the launcher's whole process group, as timeout, a closed
# terminal and service managers send it: under wine it must not reach wine.
for how in "timeout" "group TERM" "group HUP"; do
  for command in "frames many.rpk -o frames"; do
    rm -rf frames
    case="$command, $how after $late s"
    if [ "$how" = timeout ]; then
      # shellcheck disable=SC2086
      timeout "$late" "${reelhost[@]}" $command >/dev/null 2>err
      status=$?
    else
      # shellcheck disable=SC2086
      setsid "${reelhost[@]}" $command >/dev/null 2>err &
      pid=$!
      sleep "$late"
      kill -"${how#group }" -- -"$pid" 2>/dev/null
      wait "$pid"
      status=$?
    fi
    [ "$status" -ne 0 ] || fail "$case: exit status 0"
    grep -q cancelled err || fail "$case: no sentence saying so: $(cat err)"
    [ -z "$(partials)" ] || fail "$case: left $(partials)"
  done
done

# A reader that closes the pipe early: the same words for either format.
for format in png pam; do
  run open big.rpk --format "$format" -o - 2>err | head -c 10 >/dev/null
  status=${PIPESTATUS[0]}
  [ "$status" -eq 1 ] || fail "$format to a closed pipe: exit status $status"
  grep -q "standard output: cannot be written: the reader closed the pipe" err || fail "$format to a closed pipe: $(cat err)"
done

# A full disk: only where a small file system can be mounted (as root).
mkdir full
if ! mount -t tmpfs -o size=192k tmpfs full 2>/dev/null; then
  echo "cancel ($kind): not root: the full-disk cases are skipped"
  exit 0
fi
mounted=1
run open small.rpk -o image.png >/dev/null || fail "open failed"
run open small.rpk -o image.pam >/dev/null || fail "open failed"
cases=("save image.png -o full/saved.rpk" "pack image.pam image.pam -o full/packed.rpk"
       "open small.rpk -o full/grid.pam" "frames small.rpk --format pam -o full/frames"
       "open big.rpk -o full/big.pam" "open big.rpk -o full/big.png")
for command in "${cases[@]}"; do
  # shellcheck disable=SC2086
  run $command >/dev/null 2>err
  status=$?
  target=${command##* }
  [ "$status" -eq 1 ] || fail "$command: exit status $status"
  grep -q "$target.*: no space left on the device" err || fail "$command: not told: $(cat err)"
  # A write that fails behind the reads is told once, as any other.
  [ "$(grep -c "no space left" err)" -eq 1 ] || fail "$command: told more than once: $(cat err)"
  [ -z "$(partials)" ] || fail "$command: left $(partials)"
done
echo "cancel ($kind): every case passed"
