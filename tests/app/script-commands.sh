#!/usr/bin/env bash
# The real app on a private session bus answers script commands through
# gdbus: a query returns the player document, a bad start index the
# NotFound error with its text.
set -euo pipefail
app="$1"
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES="tamro.App.info=true"

dbus-run-session -- bash -s "$app" "$root" <<'INNER'
set -euo pipefail
app="$1"; root="$2"
"$app" >"$root/app.log" 2>&1 &
pid=$!
for _ in $(seq 200); do grep -q "Main window shown" "$root/app.log" && break; sleep 0.1; done
grep -q "Main window shown" "$root/app.log" || { echo "the app never showed its window"; cat "$root/app.log"; kill "$pid"; exit 1; }
call() { gdbus call --session --dest com.tamro.Tamro --object-path /com/tamro/Tamro --method "com.tamro.Tamro.Scripting.$1" "${@:2}"; }

call SetVolume "<57>" >/dev/null
# A command that changes the player waits for the start-up clean-up; queries
# answer at once, so the new volume shows once the clean-up has run.
for _ in $(seq 100); do
  info="$(call GetPlayerInfo)"
  case "$info" in *'"volume":56}'*) break ;; esac
  sleep 0.1
done
case "$info" in
  "('{\"duration\":"*"\"volume\":56}',)") ;;
  *) echo "unexpected player document: $info"; kill "$pid"; exit 1 ;;
esac
status=0
error="$(call PlayVideos "<['a','b','c']>" "{'startingAt': <4>}" 2>&1)" || status=$?
[ "$status" -ne 0 ] || { echo "a start past the list was taken"; kill "$pid"; exit 1; }
case "$error" in
  *"com.tamro.Tamro.Error.NotFound: Index out of bounds. The list contains 3 videos."*) ;;
  *) echo "unexpected error: $error"; kill "$pid"; exit 1 ;;
esac

kill -TERM "$pid"
wait "$pid" || { echo "the app did not quit cleanly"; exit 1; }
echo "script commands answered on the session bus"
INNER
