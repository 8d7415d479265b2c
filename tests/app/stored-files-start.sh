#!/usr/bin/env bash
# What lies at a stored file's path may be no file a save wrote. With the
# settings, the saved session or the extension list as a FIFO (a plain open
# blocks) or as a link to /dev/zero (a plain read never ends), a start shows
# its window, stays small, sets the thing aside and quits on SIGTERM.
set -euo pipefail
app="$1"
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES="tamro.App.info=true;tamro.Player.info=true"
# No display: see data-folder-lock.sh.
unset DISPLAY

# Far below what reading /dev/zero took (gigabytes in seconds), far above a start.
limit_kb=$((1536 * 1024))

# $1: a label, $2: the path, $3: "moved" when the start sets it aside (the
# extension list is kept aside at its first save); starts the app beside
# what lies there.
start_beside() {
  local log="$root/$1.log" pid status
  "$app" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do grep -q "Main window shown" "$log" && break; sleep 0.1; done
  if ! grep -q "Main window shown" "$log"; then
    echo "$1: the launch never showed its window"; tail -n 40 "$log"; kill -KILL "$pid" 2>/dev/null || true; return 1
  fi
  # A session is read off the main thread, after the window shows.
  sleep 2
  local rss
  rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
  if [ "$rss" -gt "$limit_kb" ]; then
    echo "$1: the launch grew to $rss kB"; kill -KILL "$pid" 2>/dev/null || true; return 1
  fi
  echo "$1: window shown, $rss kB resident"
  kill -TERM "$pid"
  status=0
  # A quit that waits on a blocked read never ends: given a minute, then killed.
  ( sleep 60; kill -KILL "$pid" 2>/dev/null ) &
  local watchdog=$!
  wait "$pid" || status=$?
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  if [ "$status" -ne 0 ]; then echo "$1: the launch did not quit cleanly (status $status)"; tail -n 40 "$log"; return 1; fi
  if [ "${3:-}" = moved ] && { [ -p "$2" ] || [ -L "$2" ]; }; then echo "$1: the launch left it where it was"; ls -la "$(dirname "$2")"; return 1; fi
}

settings="$XDG_CONFIG_HOME/Tamro/Tamro.json"
session="$XDG_DATA_HOME/Tamro/playback-session.json"
extensions="$XDG_DATA_HOME/Tamro/extensions.json"
mkdir -p "$(dirname "$settings")" "$(dirname "$session")"
for path in "$settings" "$session" "$extensions"; do
  name="$(basename "$path" .json)"
  moved=moved
  [ "$path" != "$extensions" ] || moved=""
  mkfifo "$path"
  start_beside "$name-as-a-fifo" "$path" "$moved"
  rm -f "$path"
  ln -s /dev/zero "$path"
  start_beside "$name-as-a-link-to-dev-zero" "$path" "$moved"
  rm -f "$path"
done
grep -q "Settings file was unreadable (a FIFO); moved aside" "$root/Tamro-as-a-fifo.log" \
  || { echo "the settings FIFO was not set aside"; cat "$root/Tamro-as-a-fifo.log"; exit 1; }
grep -q "Failed to restore playback session: the file is a link to a device" "$root/playback-session-as-a-link-to-dev-zero.log" \
  || { echo "the session link was not refused"; cat "$root/playback-session-as-a-link-to-dev-zero.log"; exit 1; }
echo "a FIFO or a link to /dev/zero for a stored file keeps no start from showing its window or quitting"
