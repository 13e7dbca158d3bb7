#!/bin/bash
# Runs that meet at their targets, as separate processes: concurrent opens of
# two strips into one image leave one strip's image with that strip's sidecar;
# two frames runs into one new folder leave one run's frames whole and the
# other fails with a sentence; natively, a cancel that arrives at the first
# rename of the commit ends the run in success. $1 the launcher, $2 the folder
# of the built program, $3 native or windows, $4 (native) the rename shim.
set -uo pipefail
launcher=$1 bin=$2 kind=$3 shim=${4:-}
fail() { echo "outputs ($kind): $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$kind" = native ]; then
  export REELHOST_NATIVE_BIN=$bin
  run() { env -u REELHOST_WINDOWS "$launcher" "$@"; }
  mkstrip() { "$bin/mkstrip" "$@"; }
  rounds=20
else
  export REELHOST_BIN=$bin
  run() { env -u LC_ALL "$launcher" --windows "$@"; }
  mkstrip() { wine "$bin/mkstrip.exe" "$@" </dev/null; }
  rounds=3
fi
cd "$work" || fail "no work folder"
mkstrip -o a.rpk -n 40 -W 64 -H 48 >/dev/null || fail "mkstrip failed"
mkstrip -o b.rpk -n 7 -W 30 -H 20 >/dev/null || fail "mkstrip failed"
for s in a b; do
  run open $s.rpk -o $s.pam >/dev/null || fail "open of $s.rpk failed"
  run frames $s.rpk -o frames-$s >/dev/null || fail "frames of $s.rpk failed"
done

for ((round = 0; round < rounds; round++)); do
  pids=()
  for i in 0 1 2 3 4 5 6 7; do
    s=$([ $((i % 2)) -eq 0 ] && echo a || echo b)
    run open $s.rpk -o same.pam >/dev/null 2>"err-$i" & pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || fail "round $round: a run failed: $(cat err-*)"; done
  { cmp -s same.pam a.pam && cmp -s same.pam.reelpack a.pam.reelpack; } ||
    { cmp -s same.pam b.pam && cmp -s same.pam.reelpack b.pam.reelpack; } ||
    fail "round $round: the image and the sidecar come from different runs"
done

for ((round = 0; round < rounds; round++)); do
  rm -rf fr
  run frames a.rpk -o fr >/dev/null 2>err-a & pa=$!
  run frames b.rpk -o fr >/dev/null 2>err-b & pb=$!
  wait $pa; sa=$?
  wait $pb; sb=$?
  [ $((sa + sb)) -eq 1 ] || fail "frames round $round: exit statuses $sa and $sb, not one winner"
  winner=$([ $sa -eq 0 ] && echo a || echo b) loser=$([ $sa -eq 0 ] && echo b || echo a)
  grep -q "^reelhost: cannot write the frames of $loser.rpk: " "err-$loser" || fail "frames round $round: $(cat "err-$loser")"
  ! grep -q Success "err-$loser" || fail "frames round $round: $(cat "err-$loser")"
  diff -r fr "frames-$winner" >/dev/null || fail "frames round $round: fr is not $winner.rpk's frames whole"
done

# A link as the target: natively it stays a link and the file it names is
# replaced; wine renames the file a link names, so the Windows program
# replaces the link and keeps that file as it was.
mkdir elsewhere
echo old > elsewhere/named.pam
ln -s elsewhere/named.pam link.pam
run open b.rpk -o link.pam --sidecar link.reelpack >/dev/null || fail "open through a link failed"
if [ "$kind" = native ]; then
  [ -L link.pam ] && cmp -s elsewhere/named.pam b.pam || fail "the link or the file it names is not as it should be"
else
  [ "$(cat elsewhere/named.pam)" = old ] && cmp -s link.pam b.pam || fail "the file the link named was not kept"
fi

if [ -n "$shim" ]; then
  # The sanitizers' runtime need not come first for a shim that only forwards.
  out=$(ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$shim "$bin/reelhost" open b.rpk -o a.pam 2>err)
  status=$?
  [ "$status" -eq 0 ] || fail "a cancel at the commit: exit status $status: $(cat err)"
  ! grep -q cancelled err || fail "a cancel at the commit: $(cat err)"
  [[ $out == "wrote a.pam"* ]] || fail "a cancel at the commit: the last line is $out"
  cmp -s a.pam b.pam || fail "a cancel at the commit: a.pam is not the new image"
fi
[ -z "$(find . -name '.partial-*' | head -1)" ] || fail "left $(find . -name '.partial-*' | head -3)"
echo "outputs ($kind): concurrent opens and frames runs, and a cancel at the commit, end whole"
