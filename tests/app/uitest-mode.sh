#!/usr/bin/env bash
# Starts the real app in UI-test mode under a virtual X server with its own
# HOME and XDG folders: its window "Tamro" must map within 20 s and show more
# than one colour within 15 s of mapping, a walk (keys and clicks) through both
# modes' sections and the settings window must leave it running, SIGTERM must end it
# with status 0 within 30 s and no sanitizer report, and its output must hold
# no QML error and show the web engine's resolver rule (only loopback
# resolves), which the app adds itself, arrived whole. A second launch, signed
# out, opens the sign-in sheet from the profile row, clicks inside its page
# and is ended by SIGTERM with the sheet still open, by the same rules. Both
# run with the app's logging at info, which must name none of the UI-test
# catalogue's ids, titles or e-mail. (The quit itself takes well under a second;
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
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0:malloc_context_size=30"
# Qt Quick's own image caches, which the walk fills, as in the QML tests.
suppressions="$(cd "$(dirname "$0")/../qml" && pwd)/lsan-qtquick.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions"
log="$root/app.log"
# The engine names its start switches in this category.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:+$QT_LOGGING_RULES;}qt.webenginecontext.debug=true"

bash "$(dirname "$0")/../support/with-xvfb.sh" -s "-screen 0 1400x900x24" bash -s "$app" "$root" "$log" <<'INNER'
set -euo pipefail
app="$1"; root="$2"; log="$3"
# The first shown window named $1 within $2 seconds. Polled: `search --sync`
# dies on an X error when a window goes while it reads its name. Only a
# mapped one: the app keeps a second, never-mapped window of the same name,
# and a focus given to it (or to the main window before it maps, on a busy
# machine) is an X error that ends the walk.
find_window() {
  local found=""
  for _ in $(seq $(( $2 * 5 ))); do
    found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}
# Launched as a person would: the app itself makes its web engine resolve
# only loopback, so nothing it opens leaves the machine.
launch() {
  "$app" -UITestMode -SkipAuth >"$log" 2>&1 &
  pid=$!
  if ! window="$(find_window '^Tamro$' 20)"; then
    echo "no window named Tamro within 20 s"; cat "$log"; kill "$pid"; exit 1
  fi
}
# SIGTERM must end the app with status 0 within 30 s, and no sanitizer may
# have spoken; the log is kept for the checks at the end.
quit_cleanly() {
  kill -TERM "$pid"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "still running 30 s after SIGTERM ($1)"; cat "$log"; kill -KILL "$pid"; exit 1; fi
  status=0; wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then echo "exit status $status ($1)"; cat "$log"; exit 1; fi
  if grep -E 'LeakSanitizer|AddressSanitizer|runtime error:' "$log"; then
    echo "a sanitizer report at exit ($1)"; cat "$log"; exit 1
  fi
  cat "$log" >>"$root/all.log"
}
launch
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
# The walk: keys go to the focused window, and with no window manager the
# focus is given by hand. Each mode's three sections, the settings window
# opened by its key and closed by Ctrl+W, and back to music.
xdotool windowfocus --sync "$window"
alive() { kill -0 "$pid" 2>/dev/null || { echo "the app ended during the walk ($1)"; cat "$log"; exit 1; }; }
walk_sections() {
  for section in 1 2 3 1; do xdotool key "ctrl+$section"; sleep 0.7; alive "section $section"; done
}
# $1: the mode to switch to, by a click on its half of the sidebar's source
# toggle (at the window's bottom left). The toggle waits for the start-up's
# first page, so the click comes again until the log says so, for at most 15 s.
eval "$(xdotool getwindowgeometry --shell "$window")"
switch_to() {
  local x=66 before
  [ "$1" = video ] && x=155
  before="$(grep -c "Source toggled to $1" "$log" || true)"
  for _ in $(seq 15); do
    xdotool mousemove --window "$window" "$x" $(( HEIGHT - 30 )) click 1; sleep 1; alive "switch to $1"
    [ "$(grep -c "Source toggled to $1" "$log" || true)" -gt "$before" ] && return 0
  done
  echo "the walk did not reach $1 mode"; cat "$log"; exit 1
}
walk_sections
switch_to video
walk_sections
xdotool key ctrl+comma
settings=""
for _ in $(seq 50); do settings="$(xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | head -1)" || true; [ -n "$settings" ] && break; sleep 0.2; done
[ -n "$settings" ] || { echo "the settings window did not open"; cat "$log"; exit 1; }
sleep 1; alive "settings"
# The key is handled once the app's main thread comes to it, which on a busy
# machine can take seconds: the window must be gone within 15 s.
xdotool key ctrl+w
closed=""
for _ in $(seq 75); do
  sleep 0.2; alive "settings closed"
  xdotool search --onlyvisible --name '^Settings$' >/dev/null 2>&1 || { closed=yes; break; }
done
[ -n "$closed" ] || { echo "the settings window did not close"; cat "$log"; exit 1; }
switch_to music
walk_sections
quit_cleanly "after the walk"

# Signed out, the profile row (just above the source toggle) opens the
# sign-in sheet; presses inside its page reach the web engine's own items
# through every application-wide filter.
export MOCK_LOGGED_OUT=true
launch
sleep 3
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The row takes the click once the start-up has put the signed-out face on
# it: the click comes again until the log says the attempt began. The sheet
# follows from the event loop, after whatever the main thread is still
# making (on a busy two-core machine the start-up's QML keeps it for tens of
# seconds): it must be open within 60 s.
started=""
for _ in $(seq 15); do
  xdotool mousemove --window "$window" 100 $(( HEIGHT - 62 )) click 1
  for _ in $(seq 5); do
    sleep 0.2; alive "sign-in sheet"
    grep -q "Starting login flow" "$log" && { started=yes; break; }
  done
  [ -n "$started" ] && break
done
[ -n "$started" ] || { echo "the profile row did not start a sign-in"; cat "$log"; exit 1; }
sheet=""
for _ in $(seq 120); do
  sheet="$(xdotool search --onlyvisible --name '^Sign in to YouTube Music$' 2>/dev/null | head -1)" || true
  [ -n "$sheet" ] && break
  sleep 0.5; alive "sign-in sheet"
done
[ -n "$sheet" ] || { echo "the sign-in sheet did not open"; cat "$log"; exit 1; }
# The page's first load brings the engine's render item.
sleep 3
for point in "250 120" "100 400" "400 600"; do
  xdotool mousemove --window "$sheet" $point click 1; sleep 0.5; alive "a press inside the sign-in page"
done
xdotool search --onlyvisible --name '^Sign in to YouTube Music$' >/dev/null 2>&1 || { echo "the sign-in sheet closed on a press"; exit 1; }
quit_cleanly "with the sign-in sheet open"
log="$root/all.log"

if ! grep -qF 'host-resolver-rules MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost' "$log"; then
  echo "the web engine did not name its resolver rule whole"; cat "$log"; exit 1
fi
if grep -E 'TypeError|ReferenceError|Unable to assign|Cannot read property|Binding loop|does not have a property|QQmlComponent|qrc:/' "$log"; then
  echo "QML errors in the output"; exit 1
fi
# What the UI-test catalogue shows (ids, titles, the account and its e-mail)
# is the user's own in a real run: none of it goes to the log at info.
if grep -E 'song-[0-9]|video-[0-9]|album-[0-9]|playlist-[0-9]|artist-[0-9]|mock-video|Test Song|Test Album|My Playlist|Test User|test@example\.com|watch\?v=' "$log"; then
  echo "the log at info names the catalogue's ids, titles or the account"; exit 1
fi
echo "UI-test mode: window shown ($colours colours), both modes walked, the sign-in sheet pressed, quit with status 0"
INNER
