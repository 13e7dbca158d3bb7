#!/bin/bash
# Installs the Debian packages named that are missing, as root or through
# sudo; those after --no-install-recommends without their recommendations.
#   install-packages.sh [PACKAGE...] [--no-install-recommends PACKAGE...]
# APT_UPDATED=1 says the package lists are fresh already.
set -euo pipefail
missing=() bare=()
into=missing
for p in "$@"; do
  if [ "$p" = --no-install-recommends ]; then
    into=bare
    continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
  if [ $into = missing ]; then missing+=("$p"); else bare+=("$p"); fi
done
[ $((${#missing[@]} + ${#bare[@]})) -gt 0 ] || exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
updated=${APT_UPDATED:-}
echo "installing: ${missing[*]} ${bare[*]}" >&2
if printf '%s\n' "${missing[@]}" "${bare[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || { $SUDO dpkg --add-architecture i386; updated=""; }
fi
[ -n "$updated" ] || $SUDO apt-get update -q
export DEBIAN_FRONTEND=noninteractive
[ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -q "${missing[@]}"
[ ${#bare[@]} -eq 0 ] || $SUDO apt-get install -y -q --no-install-recommends "${bare[@]}"
