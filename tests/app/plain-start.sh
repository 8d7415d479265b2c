#!/usr/bin/env bash
# The app started as a developer starts the dev build under a display: the
# xcb platform, Qt Quick's default (OpenGL) scene graph through Mesa, and no
# sanitizer option but the app's own defaults and the suite's. (UI-test mode
# only keeps it offline.) Its window must map, SIGTERM must end it with
# status 0 within 30 s, and no sanitizer may have spoken: a leak report at
# exit fails the start as it fails a developer's.
#   plain-start.sh <app>
set -euo pipefail
app="$1"
source "$(dirname "$0")/private-home.sh"
unset QT_QPA_PLATFORM QT_QUICK_BACKEND QSG_RHI_BACKEND LSAN_OPTIONS
log="$root/app.log"
bash "$(dirname "$0")/../support/with-xvfb.sh" -s "-screen 0 1400x900x24" bash -s "$app" "$log" <<'INNER'
set -euo pipefail
app="$1"; log="$2"
"$app" -UITestMode -SkipAuth >"$log" 2>&1 &
pid=$!
window=""
for _ in $(seq 150); do
  window="$(xdotool search --onlyvisible --name '^Tamro$' 2>/dev/null | head -1)" || true
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "plain-start.sh: no window named Tamro within 30 s"; cat "$log"; kill "$pid" 2>/dev/null || true; exit 1
fi
# Drawn through the GL driver for a few frames, as a glance at the window is.
sleep 3
kill -0 "$pid" 2>/dev/null || { echo "plain-start.sh: the app ended by itself"; cat "$log"; exit 1; }
kill -TERM "$pid"
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "plain-start.sh: still running 30 s after SIGTERM"; kill -KILL "$pid"; cat "$log"; exit 1
fi
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ] || grep -qE "Sanitizer|runtime error:" "$log"; then
  echo "plain-start.sh: SIGTERM ended the app with status $status"; cat "$log"; exit 1
fi
echo "plain-start.sh: the window showed and SIGTERM ended the app with status 0, no sanitizer report"
INNER
