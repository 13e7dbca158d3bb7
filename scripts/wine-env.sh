# Sourced: a private wine prefix that never prompts, in code page 1250.
ROOT="${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wine-prefix}"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Czech ANSI code page, so that the module's 8-bit texts come out as cp1250.
# Wine needs no generated glibc locale for it; bash's warning about one is noise.
{ export LC_ALL=cs_CZ.UTF-8; } 2>/dev/null

# Said first: the set-up below is silent.
[ -f "$WINEPREFIX/.reelpack-ready" ] || echo "wine: setting up the private prefix $WINEPREFIX (once, about 10 s)" >&2
if [ ! -f "$WINEPREFIX/.reelpack-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || true
  # A virtual desktop gives windows their captions and spares the 2 s wait after each.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1 || true
  touch "$WINEPREFIX/.reelpack-ready"
fi 2>/dev/null
