#!/usr/bin/env bash
# The real app on a private session bus answers script commands through
# gdbus: a query returns the player document, a bad start index the
# NotFound error with its text. Then every sync hangs, as on a mount that
# stopped answering: the quit's saves never end, and the process still ends
# within 10 s of SIGTERM, not saying it quit cleanly. Before that the
# settings lock is made a FIFO and another machine's lock while it runs, and
# a forged action over the bus must leave one short, escaped log line. A
# second start quits over a settings change a live process's lock keeps
# back, on a disk whose every sync takes 4 s: it ends with status 0, though
# after more than the 8 s its deadline gives a quit that makes no progress,
# saying the change is unsaved, never that it quit cleanly. A third start's
# session read never returns: its quit still ends at once, with status 0.
# A fourth's session leads into a full disk: its quit names the session as
# unsaved, never saying it quit cleanly.
set -euo pipefail
app="$1"
stall_syncs="$2"
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES="tamro.App.info=true"

dbus-run-session -- bash -s "$app" "$root" "$stall_syncs" <<'INNER'
set -euo pipefail
app="$1"; root="$2"; stall_syncs="$3"
LD_PRELOAD="$stall_syncs" TAMRO_TEST_STALL_SYNCS="$root/stall" "$app" >"$root/app.log" 2>&1 &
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

# An action no launcher has, from a peer on the bus: a forged second line
# behind an ESC and a newline, and 120 kB after it. Logged as one short line
# with no raw control character.
# (GVariant's text form: \u001b is the ESC.)
forged='\u001b[2K\ntamro.App: forged line'"$(head -c 120000 /dev/zero | tr '\0' x)"
gdbus call --session --dest com.tamro.Tamro --object-path /com/tamro/Tamro \
  --method org.freedesktop.Application.ActivateAction "'$forged'" "[]" "{}" >/dev/null
for _ in $(seq 100); do grep -q "Unknown launcher action" "$root/app.log" && break; sleep 0.1; done
line="$(grep -a "Unknown launcher action" "$root/app.log" || true)"
[ -n "$line" ] || { echo "the unknown action was not logged"; kill -KILL "$pid"; exit 1; }
if grep -qa $'\x1b' "$root/app.log" || grep -qa "^tamro.App: forged line" "$root/app.log"; then
  echo "the action's text reached the log raw"; kill -KILL "$pid"; exit 1
fi
[ "${#line}" -lt 1000 ] || { echo "the action was logged whole: ${#line} characters"; kill -KILL "$pid"; exit 1; }

# The settings lock replaced while the app runs: a FIFO (a plain open blocks
# for good), then a fresh lock another machine wrote (QLockFile waits 30 s
# for one). The next settings change sets it aside and is saved, the bus
# answering throughout.
lock="$XDG_CONFIG_HOME/Tamro/Tamro.json.lock"
# Not under the save of 57 still on its way: its lock would be in the way.
landed() { ! [ -e "$lock" ] && grep -q '"playerVolume":0.57[,}]' "$XDG_CONFIG_HOME/Tamro/Tamro.json" 2>/dev/null; }
for _ in $(seq 100); do landed && break; sleep 0.1; done
landed || { echo "the volume 57 never reached the settings file"; tail -n 30 "$root/app.log"; kill -KILL "$pid"; exit 1; }
# The settings keep the volume as a fraction: 50 as 0.5.
tenths=4
for kind in FIFO "lock of another machine"; do
  if [ "$kind" = FIFO ]; then mkfifo "$lock"; else printf '%s\n' 4242 Tamro another-machine 0123456789abcdef0123456789abcdef 01234567-89ab-cdef-0123-456789abcdef >"$lock"; fi
  tenths=$((tenths + 1))
  call SetVolume "<${tenths}0>" >/dev/null
  for _ in $(seq 100); do
    if ! [ -e "$lock" ] && grep -q "\"playerVolume\":0.$tenths[,}]" "$XDG_CONFIG_HOME/Tamro/Tamro.json"; then break; fi
    sleep 0.1
  done
  grep -q "\"playerVolume\":0.$tenths[,}]" "$XDG_CONFIG_HOME/Tamro/Tamro.json" \
    || { echo "a change after the settings lock became a $kind was not saved"; tail -n 30 "$root/app.log"; kill -KILL "$pid"; exit 1; }
  grep -q "The settings file's lock was a $kind" "$root/app.log" \
    || { echo "the settings lock as a $kind was not set aside"; tail -n 30 "$root/app.log"; kill -KILL "$pid"; exit 1; }
  timeout 15 gdbus call --session --timeout 10 --dest com.tamro.Tamro --object-path /com/tamro/Tamro \
    --method com.tamro.Tamro.Scripting.GetPlayerInfo >/dev/null \
    || { echo "the bus got no answer after the settings lock became a $kind"; kill -KILL "$pid"; exit 1; }
done

touch "$root/stall"
# A change for the quit to save, whose write now never ends: the main thread
# waits on it at the change's save or at the quit's (the answer may never
# come, so the call is not waited for).
timeout 5 gdbus call --session --dest com.tamro.Tamro --object-path /com/tamro/Tamro \
  --method com.tamro.Tamro.Scripting.SetVolume "<70>" >/dev/null 2>&1 &
for _ in $(seq 50); do grep -q "Executing setVolume command with value: 70" "$root/app.log" && break; sleep 0.1; done
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  echo "still running 10 s after SIGTERM with its syncs hanging"; tail -n 30 "$root/app.log"; exit 1
fi
status=0
wait "$pid" || status=$?
[ "$status" -ne 0 ] || { echo "ended with status 0 though its saves never finished"; exit 1; }
if grep -q "Quit cleanly" "$root/app.log"; then
  echo "said it quit cleanly though its saves never finished"; tail -n 30 "$root/app.log"; exit 1
fi
echo "script commands answered on the session bus; a quit whose saves hang still ends"

LD_PRELOAD="$stall_syncs" TAMRO_TEST_SLOW_SYNCS="$root/slow" "$app" >"$root/held.log" 2>&1 &
pid=$!
for _ in $(seq 200); do grep -q "Main window shown" "$root/held.log" && break; sleep 0.1; done
grep -q "Main window shown" "$root/held.log" || { echo "the second start never showed its window"; cat "$root/held.log"; kill "$pid"; exit 1; }
# The lock QLockFile takes for held: a live process of this machine running
# the program it names.
sleep 60 &
holder=$!
printf '%s\n' "$holder" sleep "$(hostname)" "$(cat /etc/machine-id /var/lib/dbus/machine-id 2>/dev/null | head -1)" \
  "$(cat /proc/sys/kernel/random/boot_id)" >"$lock"
call SetVolume "<33>" >/dev/null
for _ in $(seq 50); do grep -q "Executing setVolume command with value: 33" "$root/held.log" && break; sleep 0.1; done
# A queue saved on the slow disk (its two syncs take 8 s) as the quit begins,
# and the lock waited for after it: more than 8 s in all.
touch "$root/slow"
call AddToQueue "<['ddddddddddd']>" "@a{sv} {}" >/dev/null
kill -TERM "$pid"
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid" "$holder"
  echo "still running 30 s after SIGTERM over a held settings lock"; tail -n 30 "$root/held.log"; exit 1
fi
status=0
wait "$pid" || status=$?
kill "$holder"
[ "$status" -eq 0 ] || { echo "a slow but progressing quit ended with status $status"; tail -n 30 "$root/held.log"; exit 1; }
if grep -q "Quit cleanly" "$root/held.log"; then
  echo "said it quit cleanly over a settings change the lock kept back"; tail -n 30 "$root/held.log"; exit 1
fi
grep -q "Quit without saving: .*the settings (another process holds" "$root/held.log" \
  || { echo "the quit did not say the settings change was unsaved"; tail -n 30 "$root/held.log"; exit 1; }
if grep -q '"playerVolume":0.33' "$XDG_CONFIG_HOME/Tamro/Tamro.json"; then echo "the change was written past the lock"; exit 1; fi
echo "a quit over a settings change a held lock keeps back says so and ends"

# A third start whose saved session's read never returns, as on a mount that
# stopped answering: SIGTERM ends it within 10 s with status 0, saying once
# that it stopped restoring, the deadline never reached.
LD_PRELOAD="$stall_syncs" TAMRO_TEST_STALL_OPENS_OF="$XDG_DATA_HOME/Tamro/playback-session.json" "$app" >"$root/hung.log" 2>&1 &
pid=$!
for _ in $(seq 200); do grep -q "Main window shown" "$root/hung.log" && break; sleep 0.1; done
grep -q "Main window shown" "$root/hung.log" || { echo "the third start never showed its window"; cat "$root/hung.log"; kill "$pid"; exit 1; }
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"; echo "still running 10 s after SIGTERM with its session's read hung"; tail -n 30 "$root/hung.log"; exit 1
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "a quit with its session's read hung ended with status $status"; tail -n 30 "$root/hung.log"; exit 1; }
[ "$(grep -c "Stopped restoring the playback session" "$root/hung.log")" -eq 1 ] \
  || { echo "the stopped restore was not said once"; tail -n 30 "$root/hung.log"; exit 1; }
echo "a quit with its session's read hung ends, saying so once"

# A fourth start whose session is a link into a full disk (a small tmpfs,
# as root) or a folder this user cannot write: a song added, then SIGTERM.
# The save fails at the change and at the quit; the quit's last line names
# the session and its cause, never "Quit cleanly".
rm -f "$XDG_DATA_HOME/Tamro/playback-session.json"
full="$root/full"
mkdir -p "$full"
if [ "$(id -u)" -eq 0 ]; then
  mount -t tmpfs -o size=64k tamro-full "$full" || { echo "a tmpfs cannot be mounted here"; exit 1; }
  trap 'umount "$full" 2>/dev/null || true' EXIT
  cause="No space left on device"
else
  cause="Permission denied"
fi
song() { printf '{"id":"%s","title":"Song %s","artists":[],"videoId":"%s","duration":200}' "$1" "$1" "$1"; }
printf '{"queue":[%s],"currentIndex":0,"currentVideoId":"aaaaaaaaaaa","progress":0,"duration":200,"ownerScope":"guest"}' \
  "$(song aaaaaaaaaaa)" >"$full/playback-session.json"
if [ "$(id -u)" -eq 0 ]; then
  head -c 1048576 /dev/zero >"$full/filler" 2>/dev/null || true
else
  chmod 0500 "$full"
fi
ln -s "$full/playback-session.json" "$XDG_DATA_HOME/Tamro/playback-session.json"
"$app" >"$root/full.log" 2>&1 &
pid=$!
for _ in $(seq 300); do grep -q "Restored playback session with 1 songs" "$root/full.log" && break; sleep 0.1; done
grep -q "Restored playback session with 1 songs" "$root/full.log" \
  || { echo "the fourth start did not restore its session"; tail -n 30 "$root/full.log"; kill "$pid"; exit 1; }
call AddToQueue "<['ddddddddddd']>" "@a{sv} {}" >/dev/null
for _ in $(seq 100); do grep -q "Failed to save the playback session file" "$root/full.log" && break; sleep 0.1; done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$(id -u)" -eq 0 ] || chmod 0700 "$full"
if grep -q "Quit cleanly" "$root/full.log"; then
  echo "said it quit cleanly though the session's save failed"; tail -n 30 "$root/full.log"; exit 1
fi
# The app's own last line (a sanitized build's leak summary may follow).
last="$(grep '^tamro\.' "$root/full.log" | tail -n 1)"
case "$last" in
  *"Quit without saving: the playback session ("*"$cause"*) ;;
  *) echo "the quit's last line does not name the unsaved session: $last"; tail -n 30 "$root/full.log"; exit 1 ;;
esac
[ "$(grep -c "Failed to save the playback session file" "$root/full.log")" -eq 1 ] \
  || { echo "the session's failed saves were not said once"; tail -n 30 "$root/full.log"; exit 1; }
echo "a quit whose session's save failed names it, with its cause"
INNER
