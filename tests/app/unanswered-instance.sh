#!/usr/bin/env bash
# A second launch of the real app never starts beside a first one it cannot
# hand over to. On a private session bus: the first is stopped (SIGSTOP), the
# second waits out the hand-off, says so on stderr and in a desktop
# notification (seen by dbus-monitor), exits non-zero and shows no window. Without any session bus: the first holds the data folder's lock,
# and the second ends the same way.
set -euo pipefail
app="$1"
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES="tamro.App.info=true"
# No display: with one (the integration script's virtual X server) the
# offscreen platform makes its GL context through GLX, and Mesa's driver,
# unloaded before the leak check, leaves 128 bytes no frame can name.
unset DISPLAY

# $1: the first launch's log; waits for its window.
wait_for_window() {
  for _ in $(seq 300); do grep -q "Main window shown" "$1" && return 0; sleep 0.1; done
  echo "the first launch never showed its window"; cat "$1"; return 1
}

# $1: the second launch's log, $2: its status, $3: the reason it must give.
expect_refused() {
  if [ "$2" -eq 0 ] || [ "$2" -ge 124 ]; then echo "the second launch exited $2"; cat "$1"; return 1; fi
  grep -qF "$3" "$1" || { echo "the second launch did not say: $3"; cat "$1"; return 1; }
  if grep -q "Main window shown" "$1"; then echo "the second launch started anyway"; cat "$1"; return 1; fi
}

"$app" >"$root/first.log" 2>&1 &
first=$!
trap 'kill -CONT "$first" 2>/dev/null || true; kill -KILL "$first" 2>/dev/null || true; kill "$bus_pid" 2>/dev/null || true; rm -rf "$root"' EXIT
wait_for_window "$root/first.log"
kill -STOP "$first"
dbus-monitor --session "interface=org.freedesktop.Notifications,member=Notify" >"$root/notify.log" 2>&1 &
monitor=$!
for _ in $(seq 100); do grep -q NameLost "$root/notify.log" && break; sleep 0.1; done
status=0
timeout 60 "$app" "tamro://play?v=dQw4w9WgXcQ" >"$root/second.log" 2>&1 || status=$?
expect_refused "$root/second.log" "$status" "Tamro is already running but did not answer"
sleep 0.5
kill "$monitor" 2>/dev/null || true
grep -q "member=Notify" "$root/notify.log" && grep -q "did not answer within" "$root/notify.log" \
  || { echo "the refused launch did not say so in a notification"; cat "$root/notify.log"; exit 1; }
kill -CONT "$first"
kill -TERM "$first"
wait "$first" || { status=$?; echo "the first launch did not quit cleanly (status $status)"; tail -n 80 "$root/first.log"; exit 1; }

# No session bus at all: an address nothing listens on.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus"
"$app" >"$root/alone.log" 2>&1 &
first=$!
wait_for_window "$root/alone.log"
status=0
timeout 60 "$app" >"$root/second-alone.log" 2>&1 || status=$?
expect_refused "$root/second-alone.log" "$status" "Another Tamro (process $first) is using"
kill -TERM "$first"
wait "$first" || { status=$?; echo "the bus-less launch did not quit cleanly (status $status)"; tail -n 80 "$root/alone.log"; exit 1; }
echo "a second launch beside a stopped or bus-less first one exited non-zero without starting"
