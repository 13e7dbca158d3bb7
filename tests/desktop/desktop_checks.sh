# What the desktop tests share: a desktop's view of a file's type, a
# thumbnailer run as a file manager runs one, and the look of its PNG.
# Sourced; the caller sets -euo pipefail and defines fail.

# The type a GNOME desktop gives the file: xdg-mime asks gio there, which
# reads the shared-mime-info database of XDG_DATA_HOME and XDG_DATA_DIRS.
type_of() { XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"; }

# Runs the thumbnailer file's Exec line for input $2, output $3 and size $4
# as a thumbnailer does: %i, %o and %s replaced by the values quoted for the
# shell, then split into words and run.
run_thumbnailer() {
  local exec quoted line
  exec=$(sed -n 's/^Exec=//p' "$1")
  [ -n "$exec" ] || fail "$1 has no Exec line"
  line=${exec//%i/$(printf '%q' "$2")}
  line=${line//%o/$(printf '%q' "$3")}
  line=${line//%s/$4}
  eval "quoted=($line)"
  "${quoted[@]}" >/dev/null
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
