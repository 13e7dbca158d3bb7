#!/bin/bash
# Prints the Debian mirror that apt uses, for debootstrap: the first URI of a
# deb822 source (/etc/apt/sources.list.d/*.sources, as Debian 12's cloud and
# container images write it), else of a classic "deb" line
# (/etc/apt/sources.list and *.list, as debootstrap and the installer write
# it), else Debian's own redirector.
#   debian-mirror.sh [ETC_APT]   (default /etc/apt)
set -euo pipefail
apt=${1:-/etc/apt}
shopt -s nullglob
mirror=""
for f in "$apt"/sources.list.d/*.sources; do
  # The first stanza whose types hold deb (not deb-src alone).
  mirror=$(awk 'BEGIN { RS = "" } {
    n = split($0, lines, "\n"); binary = 0; uri = ""
    for (i = 1; i <= n; i++) {
      split(lines[i], w, " ")
      if (w[1] == "Types:") for (j = 2; j in w; j++) if (w[j] == "deb") binary = 1
      if (w[1] == "URIs:") uri = w[2]
    }
    if (binary && uri != "") { print uri; exit }
  }' "$f")
  [ -z "$mirror" ] || break
done
if [ -z "$mirror" ]; then
  for f in "$apt"/sources.list "$apt"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # deb [options] URI suite component...: the URI is the first field with a scheme.
    mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\//) { print $i; exit } }' "$f")
    [ -z "$mirror" ] || break
  done
fi
echo "${mirror:-http://deb.debian.org/debian}"
