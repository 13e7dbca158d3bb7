# What the desktop tests share: a desktop's view of a file's type, a
# thumbnailer run as a file manager runs one, and the look of its PNG.
# Sourced; the caller sets -euo pipefail and defines fail.

# The type a GNOME desktop gives the file: xdg-mime asks gio there, which
# reads the shared-mime-info database of XDG_DATA_HOME and XDG_DATA_DIRS.
type_of() { XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"; }

# Runs the thumbnailer file's Exec line for input $2, output $3 and size $4
# as a thumbnailer does: the line read as a key file's value, %i, %o and %s
# replaced by the values quoted for the shell and %% by %, then split into
# words as a shell would (whose double quotes GLib's parser follows) and run.
run_thumbnailer() {
  local line words
  line=$(python3 -c '
import re, shlex, sys
lines = [l for l in open(sys.argv[1], encoding="utf-8").read().splitlines() if l.startswith("Exec=")]
escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
value = re.sub(r"\\(.)", lambda m: escapes.get(m[1], m[0]), lines[0][len("Exec="):]) if lines else ""
codes = {"i": shlex.quote(sys.argv[2]), "o": shlex.quote(sys.argv[3]), "s": sys.argv[4], "%": "%"}
print(re.sub("%(.)", lambda m: codes[m[1]], value))
' "$@")
  [ -n "$line" ] || fail "$1 has no Exec line"
  eval "words=($line)"
  "${words[@]}" >/dev/null
}

# Width and height from a PNG's header, after checking it decodes to as many
# pixels with the project's own reader.
png_size() {
  local w h bytes
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$1")
  bytes=$(python3 "$DECODER" "$1" | wc -c)
  [ "$bytes" -eq $((w * h * 4)) ] || fail "$1 decodes to $bytes bytes, not $w x $h pixels"
  echo "$w x $h"
}
