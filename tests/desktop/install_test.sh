#!/bin/bash
# scripts/install-gimp-plugin.sh for a user with a private HOME: what it
# installs, that a desktop then knows strips and runs the installed
# thumbnailer, and that --uninstall leaves the HOME as empty as it found it.
#   install_test.sh MKSTRIP
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
DECODER="$ROOT/tools/pngdecode.py"
MKSTRIP=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$HERE/desktop_checks.sh"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export HOME="$T/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME GIMP2_DIRECTORY
mkdir "$HOME"
"$MKSTRIP" -o "$T/strip.rpk" -n 3 -W 64 -H 32 >/dev/null

"$ROOT/scripts/install-gimp-plugin.sh" > "$T/install.log" 2>&1 || { cat "$T/install.log" >&2; fail "the install failed"; }
plugin="$HOME/.config/GIMP/2.10/plug-ins/file-reelpack"
thumbnailer="$HOME/.local/share/thumbnailers/reelpack.thumbnailer"
[ -x "$plugin" ] || fail "no plug-in in GIMP's plug-ins folder"
cmp -s "$plugin" "$ROOT/build/linux/bin/file-reelpack" || fail "the installed plug-in is not the one built"
cmp -s "$HOME/.local/share/mime/packages/reelpack-strip.xml" "$ROOT/desktop/reelpack-strip.xml" ||
  fail "the type's file is not desktop/reelpack-strip.xml"
[ "$(type_of "$T/strip.rpk")" = application/x-reelpack ] || fail "after the install a strip is $(type_of "$T/strip.rpk")"
tryexec=$(sed -n 's/^TryExec=//p' "$thumbnailer")
[ "$tryexec" = "$ROOT/build/linux/bin/reelhost" ] || fail "the thumbnailer tries $tryexec"
run_thumbnailer "$thumbnailer" "$T/strip.rpk" "$T/thumb.png" 16
[ "$(png_size "$T/thumb.png")" = "16 x 8" ] || fail "the installed thumbnailer made $(png_size "$T/thumb.png")"

# Twice is as once, and one uninstall takes it all.
"$ROOT/scripts/install-gimp-plugin.sh" >/dev/null 2>&1 || fail "a second install failed"
"$ROOT/scripts/install-gimp-plugin.sh" --uninstall >/dev/null || fail "the uninstall failed"
left=$(cd "$HOME" && find . -mindepth 1)
[ -z "$left" ] || fail "the uninstall left: $left"
[ "$(type_of "$T/strip.rpk")" != application/x-reelpack ] || fail "after the uninstall a strip is still a strip"

# Folders that were there before stay, with what else they hold.
mkdir -p "$HOME/.config/GIMP/2.10/plug-ins" "$HOME/.local/share/mime/packages"
touch "$HOME/.config/GIMP/2.10/plug-ins/other-plugin"
cp /usr/share/mime/packages/freedesktop.org.xml "$HOME/.local/share/mime/packages/other.xml"
"$ROOT/scripts/install-gimp-plugin.sh" >/dev/null 2>&1 || fail "the install beside other files failed"
"$ROOT/scripts/install-gimp-plugin.sh" --uninstall >/dev/null || fail "the uninstall beside other files failed"
# What is left but the database that shared-mime-info makes from packages/.
left=$(cd "$HOME" && find . -type f ! -path './.local/share/mime/*' -o -path './.local/share/mime/packages/*' | sort)
[ "$left" = "$(printf '%s\n' ./.config/GIMP/2.10/plug-ins/other-plugin ./.local/share/mime/packages/other.xml)" ] ||
  fail "beside other files the uninstall left: $left"
[ "$(type_of "$T/strip.rpk")" != application/x-reelpack ] || fail "after the second uninstall a strip is still a strip"

# A release in a folder whose name the thumbnailer's line must quote, as
# a file manager reads it: a key file's value, then %-codes, then quotes.
rm -rf "$HOME" && mkdir "$HOME"
release="$T/rel ease \\ \" \` \$HOME %s"
mkdir -p "$release/bin" "$release/lib/gimp/2.0/plug-ins" "$release/share/mime/packages" \
  "$release/share/thumbnailers" "$release/share/reelpack"
cp "$ROOT/build/linux/bin/reelhost" "$release/bin/"
cp "$ROOT/build/linux/bin/file-reelpack" "$release/lib/gimp/2.0/plug-ins/"
cp "$ROOT/desktop/reelpack-strip.xml" "$release/share/mime/packages/"
cp "$ROOT/desktop/reelpack.thumbnailer" "$release/share/thumbnailers/"
cp "$ROOT/scripts/install-gimp-plugin.sh" "$ROOT/scripts/install-packages.sh" "$release/share/reelpack/"
"$release/share/reelpack/install-gimp-plugin.sh" > "$T/install.log" 2>&1 ||
  { cat "$T/install.log" >&2; fail "the release's install failed"; }
rm -f "$T/thumb.png"
run_thumbnailer "$thumbnailer" "$T/strip.rpk" "$T/thumb.png" 16
[ "$(png_size "$T/thumb.png")" = "16 x 8" ] || fail "the release's thumbnailer made $(png_size "$T/thumb.png")"
"$release/share/reelpack/install-gimp-plugin.sh" --uninstall >/dev/null || fail "the release's uninstall failed"

# GIMP itself finds the installed plug-in and its three procedures.
rm -rf "$HOME" && mkdir "$HOME"
"$ROOT/scripts/install-gimp-plugin.sh" >/dev/null 2>&1 || fail "the install for GIMP failed"
timeout 120 gimp-console-2.10 -i -d -f -b '(gimp-quit 0)' </dev/null >"$T/gimp.log" 2>&1 ||
  { cat "$T/gimp.log" >&2; fail "GIMP did not start and quit"; }
procedures=$(grep -o '"file-reelpack[a-z-]*"' "$HOME/.config/GIMP/2.10/pluginrc" | sort -u | tr '\n' ' ')
[ "$procedures" = '"file-reelpack-load" "file-reelpack-load-frames" "file-reelpack-save" ' ] ||
  fail "GIMP registered $procedures"
"$ROOT/scripts/install-gimp-plugin.sh" --uninstall >/dev/null || fail "the uninstall after GIMP failed"
[ ! -e "$HOME/.config/GIMP/2.10/plug-ins/file-reelpack" ] || fail "the plug-in is left after the uninstall"
echo "ok: installed, known, thumbnailed, uninstalled to nothing; other files kept; GIMP found the plug-in"
