#!/bin/bash
# Gives a test program a virtual desktop of its own: windows then get title
# bars in the screenshots, and wine does not pause about 2 s after each window
# closes. The desktop is per program, so this works even when the prefix's
# default desktop is already up (a wine server started before the tests).
# usage: use_virtual_desktop.sh PROGRAM.exe WINE_COMMAND...
set -eu
program=$1
shift
"$@" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" /v Desktop /d Reelpack /f </dev/null
"$@" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Reelpack /d 640x480 /f </dev/null
