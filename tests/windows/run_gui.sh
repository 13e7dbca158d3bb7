#!/bin/bash
# Runs a test program that opens real windows and photographs each window it
# announces; set as that program's emulator: run_gui.sh ARTIFACTS COMMAND...
# Without a display it starts a private X server first.
# The program gets ARTIFACTS in REELPACK_SHOT_DIR, writes FOLDER/ready-N below
# it once window N has painted, and closes the window when FOLDER/shot-N.done
# appears; the screenshot is FOLDER/shot-N.png. A screenshot that cannot be
# taken fails the run.
set -u
artifacts=$1
shift
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$artifacts" "$@"
fi

mkdir -p "$artifacts"
export REELPACK_SHOT_DIR="$artifacts"
"$@" </dev/null &
program=$!
shotsFailed=0

shoot() {
    local ready folder n
    while IFS= read -r -d '' ready; do
        folder=${ready%/*}
        n=${ready##*/ready-}
        if ! import -window root "$folder/shot-$n.png"; then
            echo "run_gui: no screenshot $folder/shot-$n.png" >&2
            shotsFailed=1
        fi
        rm -f "$ready"
        touch "$folder/shot-$n.done"
    done < <(find "$artifacts" -name 'ready-*' -print0)
}

while kill -0 "$program" 2>/dev/null; do
    shoot
    sleep 0.05
done
wait "$program"
status=$?
[ "$status" -eq 0 ] && [ "$shotsFailed" -ne 0 ] && status=1
exit "$status"
