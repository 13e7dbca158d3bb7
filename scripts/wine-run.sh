#!/bin/bash
# Runs a Windows program under wine so that every catchable signal ends it as
# a Ctrl-C would: wine ends the program at SIGTERM, SIGHUP and SIGQUIT without
# a word to it, and only SIGINT reaches it, as a console Ctrl-C. So those are
# passed on as SIGINT, and the program stops and removes its unfinished files.
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
# Standard input, output and the exit status are the program's own.
set -uo pipefail
signalled=""
child=""
# Set before anything else: a signal during the set-up, or before the child
# is known, is kept and passed on as soon as it is.
trap 'signalled=1; [ -z "$child" ] || kill -INT "$child" 2>/dev/null' INT TERM HUP QUIT
# shellcheck source=scripts/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
# A background job would get /dev/null as its input and SIGINT ignored:
# standard input is passed on explicitly and SIGINT given back its default.
# Wine runs in a session of its own: a signal to the launcher's whole process
# group (timeout, a closed terminal, a service manager) reaches only the
# launcher, which passes it on as above, and never wine, which would end the
# program with its unfinished files in place. Outside the terminal's process
# groups, wine is never stopped for using the terminal.
(trap - INT QUIT; exec setsid wine "$@") <&0 &
child=$!
[ -z "$signalled" ] || kill -INT "$child" 2>/dev/null
# A trapped signal interrupts wait; wait again until the program has ended.
while :; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
# Before the program has installed its handler (wine's start-up, about 0.15 s)
# wine ends it at a SIGINT with status 0 and no word, or wine itself dies of
# the signal: neither is a success, and neither said so.
if [ -n "$signalled" ] && { [ "$status" -eq 0 ] || [ "$status" -gt 128 ]; }; then
  echo "reelhost: cancelled" >&2
  exit 130
fi
exit "$status"
