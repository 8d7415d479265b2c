#!/usr/bin/env bash
# Runs a command under a virtual X server of its own:
#   with-xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
# `xvfb-run -a` picks a display by looking for lock files, so two runs that
# start at the same moment can take one number and a client then reaches
# the other's server, which refuses it. Here the server picks a free display
# itself (-displayfd) and says which once it takes connections.
set -euo pipefail
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args="$2"
  shift 2
fi
dir="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$dir/display" 2>"$dir/server.log" &
server=$!
for _ in $(seq 600); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || { echo "with-xvfb.sh: Xvfb did not start" >&2; cat "$dir/server.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$dir/display" ] || { echo "with-xvfb.sh: Xvfb named no display within 60 s" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$dir/display")"
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
