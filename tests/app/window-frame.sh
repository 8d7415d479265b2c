#!/usr/bin/env bash
# The real app in UI-test mode under a virtual X server (1400 × 900): the main
# window's frame survives a restart, the mini player's survives a quit with it
# open, and a frame saved where no screen is comes back on the screen. Ctrl+,
# opens the settings window.
set -euo pipefail
app="$1"
source "$(dirname "$0")/private-home.sh"
unset QT_QPA_PLATFORM
export QT_QUICK_BACKEND=software
# Leaks at exit are the UI-test-mode test's concern; this one restarts the app.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

bash "$(dirname "$0")/../support/with-xvfb.sh" -s "-screen 0 1400x900x24" bash -s "$app" "$root" <<'INNER'
set -euo pipefail
app="$1"; root="$2"
defaults="$root/config/Tamro/Tamro.json"
pid=""
fail() { echo "$1"; [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; cat "$root/app.log"; exit 1; }
# The first shown window named $1 within $2 seconds. Polled: `search --sync`
# dies on an X error when a window goes while it reads its name. Only a
# mapped one: the app keeps a second, never-mapped window named "Tamro".
find_window() {
  local found=""
  for _ in $(seq $(( $2 * 5 ))); do
    found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

start() {
  "$app" -UITestMode -SkipAuth >"$root/app.log" 2>&1 &
  pid=$!
  window="$(find_window '^Tamro$' 20)" || fail "no window named Tamro within 20 s"
  sleep 1
}
stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "the app did not quit cleanly"
  pid=""
}
frame() { xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }

# Moved and resized, then quit: the next start has that frame.
start
xdotool windowmove --sync "$window" 130 70
xdotool windowsize --sync "$window" 1040 680
sleep 1
moved="$(frame)"
stop
grep -q '"TamroMainWindow/geometry"' "$defaults" || fail "no frame saved: $(cat "$defaults")"
start
[ "$(frame)" = "$moved" ] || fail "restored $(frame), saved $moved"

# Ctrl+, opens the settings window.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+comma
find_window '^Settings$' 10 >/dev/null || fail "Ctrl+, opened no settings window"
stop

# The mini player open at the quit keeps its place: the quit ends the loop
# without closing a window. Only its left and top edges come back.
position() { xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=' | tr '\n' ' '; }
open_mini() {
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+shift+m
  mini="$(find_window '^Mini Player$' 10)" || fail "Ctrl+Shift+M opened no mini player"
  sleep 1
}
start
open_mini
xdotool windowmove --sync "$mini" 210 160
sleep 1
miniMoved="$(position "$mini")"
stop
grep -q '"TamroMiniPlayerWindow/geometry"' "$defaults" || fail "no mini player frame saved: $(cat "$defaults")"
start
open_mini
[ "$(position "$mini")" = "$miniMoved" ] || fail "mini player restored at $(position "$mini"), left at $miniMoved"
stop

# A frame saved on a monitor since removed comes back within this screen.
python3 - "$defaults" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path))
data["TamroMainWindow/geometry"] = [3200, 1500, 1040, 680]
json.dump(data, open(path, "w"))
PY
start
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt 1400 ] || [ $((Y + HEIGHT)) -gt 900 ]; then
  fail "off-screen frame came back at $X,$Y ${WIDTH}x$HEIGHT"
fi
stop
if grep -E 'TypeError|ReferenceError|Cannot instantiate|qrc:/' "$root/app.log"; then fail "QML errors in the output"; fi
echo "frame restored ($moved), mini player kept at $miniMoved, off-screen frame brought back at $X,$Y, settings opened"
INNER
