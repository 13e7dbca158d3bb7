#!/bin/bash
# The mirror package.sh --bare-debian hands to debootstrap, from each form of
# apt's sources: deb822 (Debian 12's images), classic (debootstrap and the
# installer), classic with options, neither. $1 the script.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "debian-mirror: $*" >&2; exit 1; }
check() {  # name, expected, then the files: path=content
  local name=$1 expected=$2 apt="$work/$1" got
  shift 2
  mkdir -p "$apt/sources.list.d"
  for entry in "$@"; do printf '%s\n' "${entry#*=}" > "$apt/${entry%%=*}"; done
  got=$(bash "$script" "$apt") || fail "$name: the script failed"
  [ "$got" = "$expected" ] || fail "$name: got $got, expected $expected"
}
check deb822 http://mirror.example/debian \
  "sources.list.d/debian-src.sources=Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm" \
  "sources.list.d/debian.sources=Types: deb
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates

Types: deb
URIs: http://security.debian.org/debian-security
Suites: bookworm-security"
check classic http://ftp.cz.debian.org/debian \
  "sources.list=# deb cdrom:[Debian GNU/Linux 12]/ bookworm main
deb-src http://src.example/debian bookworm main
deb http://ftp.cz.debian.org/debian bookworm main
deb http://security.debian.org/debian-security bookworm-security main"
check classic-options https://mirror.example/debian \
  "sources.list=deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] https://mirror.example/debian bookworm main"
check none http://deb.debian.org/debian
echo "debian-mirror: deb822, classic, classic with options and none give the mirror"
