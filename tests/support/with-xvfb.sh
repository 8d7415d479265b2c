#!/usr/bin/env bash
# Runs a command under a virtual X server of its own:
#   with-xvfb.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
# The server never resets (-noreset): by default an X server resets when its
# last set-up client leaves, and the reset drops every connection it has
# taken but not yet set up, so a client connecting as another left (the app
# starting as a test's xdotool poll ended) got "could not connect to
# display".
# The display number is this run's from before its server starts until after
# the server has exited: a lock per number in a folder every run shares, held
# by this shell alone. Xvfb's own search (-displayfd without a number) could
# take a number whose server is still exiting, whose last step unlinks the
# socket file the new server has just made; `xvfb-run -a` reads lock files,
# so two runs at one moment took one number. A number held by a server not
# started here makes Xvfb refuse it, and the next is tried. -displayfd only
# says when the server takes connections.
set -euo pipefail
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args="$2"
  shift 2
fi
# Beside the servers' own sockets, whatever TMPDIR a run has.
locks=/tmp/tamro-xvfb-displays
mkdir -p "$locks"
chmod 1777 "$locks" 2>/dev/null || true
dir="$(mktemp -d)"
server=""
lock=""
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  # Only once the server has gone may another run take its number.
  [ -z "$lock" ] || exec {lock}>&-
  rm -rf "$dir"
}
trap cleanup EXIT
# Numbers from 500 up: a person's own displays sit below, and xvfb-run's
# from 99, which read only /tmp/.XN-lock files (a server told -displayfd
# writes none).
display=""
for number in $(seq 500 999); do
  { exec {lock}>>"$locks/$number"; } 2>/dev/null || { lock=""; continue; }
  chmod 0666 "$locks/$number" 2>/dev/null || true
  if ! flock -n "$lock"; then
    exec {lock}>&-
    lock=""
    continue
  fi
  : >"$dir/display"
  # The lock stays with this shell alone: a server or command left behind
  # must not keep the number from the runs after.
  # shellcheck disable=SC2086 # the server's arguments are words
  Xvfb ":$number" -displayfd 3 -noreset -nolisten tcp $server_args 3>"$dir/display" 2>"$dir/server.log" {lock}>&- &
  server=$!
  for _ in $(seq 600); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$dir/display" ]; then
    display="$number"
    break
  fi
  kill -0 "$server" 2>/dev/null && { echo "with-xvfb.sh: Xvfb named no display within 60 s" >&2; exit 1; }
  status=0
  wait "$server" 2>/dev/null || status=$?
  server=""
  # Another server (not started here) holds the number: the next one.
  if grep -qE "already active for display|server already running" "$dir/server.log"; then
    exec {lock}>&-
    lock=""
    continue
  fi
  echo "with-xvfb.sh: Xvfb did not start on :$number" >&2
  cat "$dir/server.log" >&2
  exit 1
done
[ -n "$display" ] || { echo "with-xvfb.sh: no free display from :500 to :999" >&2; exit 1; }
export DISPLAY=":$display"
unset XAUTHORITY
status=0
"$@" {lock}>&- || status=$?
exit "$status"
