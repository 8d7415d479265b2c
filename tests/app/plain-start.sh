#!/usr/bin/env bash
# The app started as a developer starts the dev build under a display: the
# xcb platform, Qt Quick's default (OpenGL) scene graph through Mesa, and no
# sanitizer option but the app's own defaults and the suite's. (UI-test mode
# only keeps it offline.) Its window must map and the app must end with
# status 0 within 60 s of the quit, with no sanitizer having spoken: a leak
# report at exit fails the start as it fails a developer's.
#   plain-start.sh <app>        drawn for a few seconds, quit by SIGTERM
#   plain-start.sh <app> walk   a song played from Home, Explore and Home in
#                               turn three times, the command bar and the
#                               queue popup opened and closed three times
#                               each, quit by Ctrl+Q
#   plain-start.sh <app> menus  on the software scene graph: the menu bar's
#                               first menu opened and closed, the settings
#                               window shown, a combo box hovered, the
#                               window closed by Escape, quit by Ctrl+Q
set -euo pipefail
app="$1"
mode="${2:-start}"
source "$(dirname "$0")/private-home.sh"
unset QT_QPA_PLATFORM QT_QUICK_BACKEND QSG_RHI_BACKEND LSAN_OPTIONS
# The menus walk on the software scene graph, as a developer asks for it
# (Mesa's software GL for anything else).
[ "$mode" != menus ] || export QT_QUICK_BACKEND=software LIBGL_ALWAYS_SOFTWARE=1
log="$root/app.log"
bash "$(dirname "$0")/../support/with-xvfb.sh" -s "-screen 0 1400x900x24" bash -s "$app" "$log" "$mode" "$root" <<'INNER'
set -euo pipefail
app="$1"; log="$2"; mode="$3"; root="$4"
"$app" -UITestMode -SkipAuth >"$log" 2>&1 &
pid=$!
fail() { echo "plain-start.sh: $1"; cat "$log"; kill -KILL "$pid" 2>/dev/null || true; exit 1; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the app ended by itself ($1)"; }
window=""
for _ in $(seq 150); do
  window="$(xdotool search --onlyvisible --name '^Tamro$' 2>/dev/null | head -1)" || true
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$window" ] || fail "no window named Tamro within 30 s"

# Waits until `$1` (a shell condition) holds, polling every 0.3 s for at most
# $2 seconds; fails with $3.
wait_for() {
  for _ in $(seq $(( $2 * 10 / 3 ))); do
    eval "$1" && return 0
    alive "$3"; sleep 0.3
  done
  fail "$3 within $2 s"
}
logged() { grep -qF "$1" "$log"; }
# A part of the window (WxH+x+y, in the window's coordinates) grabbed from
# the screen, and how many of its pixels differ from an earlier grab $2.
eval "$(xdotool getwindowgeometry --shell "$window")"
grab() {
  local size="${1%%+*}" at="${1#*+}"
  import -window root -crop "${size}+$(( ${at%+*} + X ))+$(( ${at#*+} + Y ))" +repage "$root/$2.png" 2>/dev/null
}
differs() { grab "$1" now; compare -metric AE "$root/$2.png" "$root/now.png" null: 2>&1 | cut -d' ' -f1; }
# The area $1 at rest, grabbed as $2: two grabs in a row alike but for a
# hundredth of it (a fade or a hover's change is over; the playing song's
# card keeps its small indicator moving).
settle() {
  local hundredth=$(( $(cut -dx -f1 <<<"$1") * $(cut -d+ -f1 <<<"${1#*x}") / 100 ))
  grab "$1" "$2"
  wait_for "[ \"\$(differs $1 $2)\" -lt $hundredth ] || { mv \"\$root/now.png\" \"\$root/$2.png\"; false; }" 30 \
    "the area $1 did not come to rest"
}
# A panel that the command $2 opens over the area $1 has shown once more
# than a tenth of the area changed; the command $3 has closed it once the
# area at rest differs that much from the open panel.
opens_and_closes() {
  local area="$1" open="$2" close="$3" what="$4" tenth
  tenth=$(( $(cut -dx -f1 <<<"$area") * $(cut -d+ -f1 <<<"${area#*x}") / 10 ))
  settle "$area" before
  eval "$open"
  wait_for "[ \"\$(differs $area before)\" -gt $tenth ]" 30 "the $what did not open"
  # Its fade in is over in well under a second; the command bar's field
  # blinks, so the open panel is never at rest.
  sleep 1
  grab "$area" open
  eval "$close"
  wait_for "[ \"\$(differs $area open)\" -gt $tenth ]" 30 "the $what did not close"
  settle "$area" closed
}

# Home loads again once the library has loaded; a walk starts when every
# load of Home has ended.
home_loaded() {
  logged "Loaded " && [ "$(grep -c "Loading home content" "$log")" -eq "$(grep -c "Home content loaded" "$log")" ]
}

if [ "$mode" = walk ]; then
  # With no window manager the focus is given by hand.
  xdotool windowfocus --sync "$window"
  wait_for home_loaded 90 "Home and the library did not load"
  # The first card of Home's first shelf plays its song; the click comes again
  # until the player says so.
  played=""
  for _ in $(seq 20); do
    xdotool mousemove --window "$window" 345 204 click 1
    for _ in $(seq 10); do
      logged "Saved playback session" && { played=yes; break; }
      alive "playing a song"; sleep 0.3
    done
    [ -n "$played" ] && break
  done
  [ -n "$played" ] || fail "a click on Home's first card played nothing"
  # The pointer rests off the cards, where hover draws nothing.
  xdotool mousemove --window "$window" 120 560
  # Each section's page brings a player bar of its own, whose progress lane
  # sweeps its shimmer while the song loads: Explore and Home in turn, three
  # times, each left once the toolbar's title has changed and come to rest
  # and the new bar's track has drawn its shimmer moving.
  title="160x24+470+33" track="400x8+500+733"
  for _ in 1 2 3; do
    for key in ctrl+2 ctrl+1; do
      settle "$title" before
      xdotool key "$key"
      wait_for "[ \"\$(differs $title before)\" -gt 50 ]" 30 "$key did not change the section"
      settle "$title" after
      grab "$track" sweep
      wait_for "[ \"\$(differs $track sweep)\" -gt 20 ]" 30 "the player bar's shimmer did not move"
    done
  done
  # Ctrl+K brings the command bar over the top of the page, Escape takes it
  # away; the player bar's queue button opens the queue popup at the right
  # and closes it. Three times each: a glass panel's second and third
  # showings take what the first left behind.
  for _ in 1 2 3; do
    opens_and_closes "480x140+330+70" "xdotool key ctrl+k" "xdotool key Escape" "command bar"
    opens_and_closes "240x400+830+140" "xdotool mousemove --window $window 989 726 click 1" \
      "xdotool mousemove --window $window 989 726 click 1" "queue popup"
  done
  xdotool mousemove --window "$window" 120 560
  xdotool key ctrl+q
elif [ "$mode" = menus ]; then
  xdotool windowfocus --sync "$window"
  wait_for home_loaded 90 "Home and the library did not load"
  # The menu bar's first menu, "Tamro", opens under its title at a click on
  # it and closes at a second.
  opens_and_closes "190x100+2+30" "xdotool mousemove --window $window 24 12 click 1" \
    "xdotool mousemove --window $window 24 12 click 1" "Tamro menu"
  xdotool mousemove --window "$window" 120 560
  # Ctrl+, shows the settings window; the pointer over its first combo box
  # (the appearance) lights it up.
  xdotool key ctrl+comma
  settings=""
  wait_for 'settings="$(xdotool search --onlyvisible --name "^Settings$" 2>/dev/null | head -1)"; [ -n "$settings" ]' 30 \
    "no settings window"
  eval "$(xdotool getwindowgeometry --shell "$settings")"
  combo="180x16+310+156"
  settle "$combo" before
  xdotool mousemove --window "$settings" 400 164
  wait_for "[ \"\$(differs $combo before)\" -gt 288 ]" 30 "the combo box did not light up at the pointer"
  # Escape closes the settings window.
  xdotool key Escape
  wait_for '! xdotool search --onlyvisible --name "^Settings$" >/dev/null 2>&1' 30 "Escape left the settings window open"
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+q
else
  # Drawn through the GL driver for a few frames, as a glance at the window is.
  sleep 3
  alive "before SIGTERM"
  kill -TERM "$pid"
fi
# The quit itself is quick; the sanitized build's unwinding at exit is not
# (over 15 s on a busy two-core machine).
for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "still running 60 s after the quit"; fi
status=0
wait "$pid" || status=$?
# Qt's batch renderer named at all, in a report or among the suppressions
# used, is a renderer deleted with its scene: nothing may leave that behind.
if [ "$status" -ne 0 ] || grep -qE "Sanitizer|runtime error:|QSGBatchRenderer" "$log"; then
  echo "plain-start.sh: the quit ($mode) ended the app with status $status"; cat "$log"; exit 1
fi
echo "plain-start.sh: the window showed and the quit ($mode) ended the app with status 0, no sanitizer report"
INNER
