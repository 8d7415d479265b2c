#!/usr/bin/env bash
# Two launches of the real app on a private session bus: the second,
# "tamro tamro://play?v=…", hands its link to the first and exits 0, and the
# first receives it.
set -euo pipefail
app="$1"
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES="tamro.App.info=true"

dbus-run-session -- bash -s "$app" "$root" <<'INNER'
set -euo pipefail
app="$1"; root="$2"
"$app" >"$root/first.log" 2>&1 &
first=$!
for _ in $(seq 200); do grep -q "Main window shown" "$root/first.log" && break; sleep 0.1; done
grep -q "Main window shown" "$root/first.log" || { echo "the first launch never showed its window"; cat "$root/first.log"; kill "$first"; exit 1; }

status=0
timeout 30 "$app" "tamro://play?v=dQw4w9WgXcQ" >"$root/second.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then echo "second launch exited $status"; cat "$root/second.log"; kill "$first"; exit 1; fi
grep -q "Handed the launch to the running Tamro" "$root/second.log" || { echo "the second launch did not forward"; cat "$root/second.log"; kill "$first"; exit 1; }

for _ in $(seq 50); do grep -q "AppDelegate: open 1 URL(s)" "$root/first.log" && break; sleep 0.1; done
grep -q "AppDelegate: open 1 URL(s)" "$root/first.log" || { echo "the first launch did not receive the link"; cat "$root/first.log"; kill "$first"; exit 1; }

kill -TERM "$first"
wait "$first" || { echo "the first launch did not quit cleanly"; exit 1; }
echo "second launch forwarded its link and exited 0"
INNER
