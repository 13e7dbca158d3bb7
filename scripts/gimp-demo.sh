#!/bin/bash
# The demo's GIMP part: GIMP opens the sample strip through the plug-in,
# paints a mark on frame 0 and exports the strip; `reelhost frames` then
# shows that frame 0 alone changed. Then GIMP's window is photographed with
# the strip open, and with a strip opened as frames beside its Layers dialog.
# Run by scripts/demo.sh, in its folder and on its X display.
#   gimp-demo.sh NATIVE_BIN STRIP FRAMES_STRIP IMAGES_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
NATIVE="$1" STRIP="$2" FRAMES_STRIP="$3" IMAGES="$4"
source "$ROOT/scripts/gimp-session.sh"
fail() { echo "gimp-demo: $*" >&2; exit 1; }
reelhost() { "$NATIVE/reelhost" "$@"; }
[ -x "$NATIVE/file-reelpack" ] || fail "$NATIVE/file-reelpack is missing: libgimp2.0-dev was not there when it was built"
command -v gimp-console-2.10 >/dev/null || fail "GIMP 2.10 is not installed"
work="$(mktemp -d "$PWD/gimp-demo.XXXXXX")"
gimp_session_start "$work" "$NATIVE/file-reelpack"
# The pictures: the image at 100%, no tips.
printf '(initial-zoom-to-fit no)\n(show-tips no)\n' > "$GIMP_SESSION/gimp/gimprc"

echo "GIMP (batch mode) opens $STRIP, paints a white rectangle on frame 0 and exports gimp-edited.rpk"
gimp_batch "(let* ((image (car (file-reelpack-load RUN-NONINTERACTIVE \"$STRIP\" \"$STRIP\")))
                   (layer (car (gimp-image-get-active-layer image))))
              (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 40 60 160 100)
              (gimp-context-set-foreground '(255 255 255))
              (gimp-drawable-edit-fill layer FILL-FOREGROUND)
              (file-reelpack-save RUN-NONINTERACTIVE image layer \"gimp-edited.rpk\" \"gimp-edited.rpk\"))" \
  > "$work/batch.log" 2>&1 || { cat "$work/batch.log"; fail "GIMP failed"; }
grep -q '^batch command executed successfully' "$work/batch.log" || { cat "$work/batch.log"; fail "the GIMP batch failed"; }
rm -rf gimp-frames-before gimp-frames-after
reelhost frames "$STRIP" -o gimp-frames-before --format pam >/dev/null
reelhost frames gimp-edited.rpk -o gimp-frames-after --format pam >/dev/null
changed=$(for f in gimp-frames-before/frame_*.pam; do cmp -s "$f" "gimp-frames-after/${f##*/}" || basename "$f"; done)
echo "reelhost frames of both strips, the frames that differ: $changed"
[ "$changed" = frame_0000.pam ] || fail "frames besides frame 0 changed, or none"
rm -rf gimp-frames-before gimp-frames-after

# GIMP's window, as a person sees it: a fresh copy of the session for each
# picture (a GIMP that is ended leaves what its next start would offer to
# recover), photographed once the image's window is up and drawn.
window_picture() {  # PICTURE TITLE SCRIPT
  rm -rf "$work/gui"; cp -a "$GIMP_SESSION" "$work/gui"
  local pid id=""
  GIMP_SESSION="$work/gui" in_gimp_session gimp-2.10 --no-splash -d -f -b "$3" > "$work/gui.log" 2>&1 &
  pid=$!
  for _ in $(seq 120); do
    id=$(xwininfo -root -tree | grep -F "\"*$2-" | awk '{print $1}' || true)
    [ -n "$id" ] && break
    sleep 0.5
  done
  [ -n "$id" ] || { kill "$pid"; cat "$work/gui.log"; fail "GIMP showed no window for $2"; }
  sleep 3  # the canvas and the layer previews are drawn
  import -window "$id" "$work/shot.png"
  kill "$pid"; wait "$pid" || true
  convert-im6.q16 "$work/shot.png" -strip "$IMAGES/$1"
  echo "screenshot: $IMAGES/$1"
}
window_picture gimp-grid.png "${STRIP##*/}" \
  "(gimp-display-new (car (file-reelpack-load RUN-NONINTERACTIVE \"$STRIP\" \"$STRIP\")))"
window_picture gimp-frames.png "${FRAMES_STRIP##*/}" \
  "(gimp-display-new (car (file-reelpack-load-frames RUN-NONINTERACTIVE \"$FRAMES_STRIP\" \"$FRAMES_STRIP\")))"
rm -rf "$work"
