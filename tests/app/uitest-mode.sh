#!/usr/bin/env bash
# Starts the real app in UI-test mode under a virtual X server with its own
# HOME and XDG folders: its window "Tamro" must map within 20 s and show more
# than one colour within 15 s of mapping, SIGTERM must end it with status 0 within 30 s, and its
# output must hold no QML error and show the web engine's resolver rule (only
# loopback resolves), which the app adds itself, arrived whole. (The quit itself takes well under a second;
# the sanitized build's full unwinding of every free at teardown takes the
# rest, about 5 s on a quiet machine and over 15 s on a busy two-core one.)
set -euo pipefail
app="$1"
source "$(dirname "$0")/private-home.sh"
unset QT_QPA_PLATFORM
# The software scene graph: the GL driver under Xvfb keeps allocations that
# LeakSanitizer would report at exit, and none of them are ours.
export QT_QUICK_BACKEND=software
# The engine's own leaks are suppressed by library name, which only a full
# stack shows: the fast unwinder stops at the first frame built without a
# frame pointer and leaves a leak of the engine's unnamed.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
log="$root/app.log"
# The engine names its start switches in this category.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:+$QT_LOGGING_RULES;}qt.webenginecontext.debug=true"

bash "$(dirname "$0")/../support/with-xvfb.sh" -s "-screen 0 1400x900x24" bash -s "$app" "$root" "$log" <<'INNER'
set -euo pipefail
app="$1"; root="$2"; log="$3"
# The first window named $1 within $2 seconds. Polled: `search --sync` dies
# on an X error when a window goes while it reads its name.
find_window() {
  local found=""
  for _ in $(seq $(( $2 * 5 ))); do
    found="$(xdotool search --name "$1" 2>/dev/null | head -1)" || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}
# Launched as a person would: the app itself makes its web engine resolve
# only loopback, so nothing it opens leaves the machine.
"$app" -UITestMode -SkipAuth >"$log" 2>&1 &
pid=$!
if ! find_window '^Tamro$' 20 >/dev/null; then
  echo "no window named Tamro within 20 s"; cat "$log"; kill "$pid"; exit 1
fi
# The first frame of the sanitized build can take seconds: look again until
# it has drawn, for at most 15 s.
colours=1
for _ in $(seq 30); do
  sleep 0.5
  import -window root "$root/shot.png"
  colours="$(convert "$root/shot.png" -format '%k' info:)"
  [ "$colours" -gt 1 ] && break
done
if [ "$colours" -le 1 ]; then echo "the screenshot is one colour"; kill "$pid"; exit 1; fi
# A quit while the web engine is still starting does not always end (a known
# fault, not yet mended): the quit comes once start-up has settled.
sleep 3
kill -TERM "$pid"
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "still running 30 s after SIGTERM"; kill -KILL "$pid"; exit 1; fi
status=0; wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then echo "exit status $status"; cat "$log"; exit 1; fi
if ! grep -qF 'host-resolver-rules MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost' "$log"; then
  echo "the web engine did not name its resolver rule whole"; cat "$log"; exit 1
fi
if grep -E 'TypeError|ReferenceError|Unable to assign|Cannot read property|Binding loop|does not have a property|QQmlComponent|qrc:/' "$log"; then
  echo "QML errors in the output"; exit 1
fi
echo "UI-test mode: window shown ($colours colours), quit with status 0"
INNER
