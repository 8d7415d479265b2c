#!/usr/bin/env bash
# Only a live Tamro holding the data folder keeps a launch from starting.
# The data folder on a full tmpfs (its lock file cannot be written) holding the
# lock of a launch killed before it filled: with the session bus and without
# one, the window shows, the launch removes the dead launch's lock and says why
# it has no lock of its own, and the saved session is as it was. With a little
# room left, a save cut short names its cause. A lock written on another
# machine (a restored or shared home): the bus's owner runs on; without a bus
# the launch ends, naming the file and how to free it. In a pid namespace of
# its own (as containers run apps) every launch is process 1, so a killed
# one's lock names the next: that lock no process holds, and the relaunch,
# on the bus and without, shows its window; beside a removal lock a process
# outside the namespace holds, the launch says it cannot see that holder and
# names no Tamro. Mounting needs root.
set -euo pipefail
app="$1"
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES="tamro.App.info=true;tamro.Player.info=true"
# No display: with one (the integration script's virtual X server) the
# offscreen platform makes its GL context through GLX, and Mesa's driver,
# unloaded before the leak check, leaves 128 bytes no frame can name.
unset DISPLAY
if [ "$(id -u)" -ne 0 ]; then echo "SKIP: a full tmpfs needs root to mount"; exit 77; fi
folder="$XDG_DATA_HOME/Tamro"
mkdir -p "$folder"
mount -t tmpfs -o size=4m,mode=0700 tamro-full "$folder" || { echo "SKIP: tmpfs cannot be mounted here"; exit 77; }
trap 'umount "$folder" 2>/dev/null || true; kill "$bus_pid" 2>/dev/null || true; [ -n "${KEEP_ROOT:-}" ] || rm -rf "$root"' EXIT

# $1: the launch's log; waits for its window.
wait_for_window() {
  for _ in $(seq 300); do grep -q "Main window shown" "$1" && return 0; sleep 0.1; done
  echo "the launch never showed its window"; cat "$1"; return 1
}

# $1: a label, $2: the log, $3 (optional): a line to wait for as well;
# starts the app, waits for its window (and that line), quits it. The
# session is read off the main thread: a quit as the window shows can come
# before it is restored, on a slow machine.
run_and_quit() {
  "$app" >"$2" 2>&1 &
  local pid=$!
  wait_for_window "$2" || { kill -KILL "$pid" 2>/dev/null || true; return 1; }
  if [ -n "${3:-}" ]; then
    for _ in $(seq 300); do grep -qF "$3" "$2" && break; sleep 0.1; done
  fi
  kill -TERM "$pid"
  wait "$pid" || { local status=$?; echo "$1: the launch did not quit cleanly (status $status)"; tail -n 60 "$2"; return 1; }
}

# A saved session of three songs, read as the app reads it. A guest's: the
# signed-out start keeps it, however far the start gets before the quit.
session="$folder/playback-session.json"
song() { printf '{"id":"%s","title":"Song %s","artists":[],"videoId":"%s","duration":200}' "$1" "$1" "$1"; }
printf '{"queue":[%s,%s,%s],"currentIndex":1,"currentVideoId":"bbbbbbbbbbb","progress":12,"duration":200,"ownerScope":"guest"}' \
  "$(song aaaaaaaaaaa)" "$(song bbbbbbbbbbb)" "$(song ccccccccccc)" >"$session"
cp "$session" "$root/session.seed"

# A launch killed while it runs leaves its lock; a second name for that file
# (on the tmpfs, so it needs no room) brings it back for the next row.
"$app" >"$root/killed.log" 2>&1 &
killed=$!
wait_for_window "$root/killed.log" || { kill -KILL "$killed" 2>/dev/null || true; exit 1; }
kill -KILL "$killed"
wait "$killed" 2>/dev/null || true
[ -f "$folder/instance.lock" ] || { echo "the killed launch left no lock"; ls -la "$folder"; exit 1; }
ln "$folder/instance.lock" "$folder/killed-launch.lock"
cp "$root/session.seed" "$session"

# Every byte of the tmpfs taken: the lock file cannot be written.
head -c 8M /dev/zero >"$folder/filler" 2>/dev/null || true
[ "$(df --output=avail -B1 "$folder" | tail -n 1 | tr -d ' ')" -eq 0 ] || { echo "the tmpfs still has room"; df "$folder"; exit 1; }

# $1: the log; the launch removed the killed launch's lock and ran on without one.
took_the_dead_lock() {
  grep -qF "The data folder's lock was left by process $killed, which is gone: removed it" "$1" \
    || { echo "the launch did not take the killed launch's lock for stale"; cat "$1"; return 1; }
  grep -q "Could not lock the data folder (its lock file could not be written, No space left on device)" "$1" \
    || { echo "the launch on a full disk did not say why it has no lock"; cat "$1"; return 1; }
}

kept="Preserving restored guest-owned playback session"
run_and_quit "full disk, on the bus" "$root/full-bus.log" "$kept"
took_the_dead_lock "$root/full-bus.log"
grep -q "Restored playback session with 3 songs at index 1" "$root/full-bus.log" \
  || { echo "the launch on a full disk did not restore the session"; cat "$root/full-bus.log"; exit 1; }
cmp "$session" "$root/session.seed" || { echo "the session changed on a full disk (on the bus)"; exit 1; }

[ -e "$folder/instance.lock" ] || ln "$folder/killed-launch.lock" "$folder/instance.lock"
(
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus"
  run_and_quit "full disk, no bus" "$root/full-alone.log" "$kept"
)
took_the_dead_lock "$root/full-alone.log"
grep -q "Restored playback session with 3 songs at index 1" "$root/full-alone.log" \
  || { echo "the bus-less launch on a full disk did not restore the session"; cat "$root/full-alone.log"; exit 1; }
cmp "$session" "$root/session.seed" || { echo "the session changed on a full disk (no bus)"; exit 1; }

# A little room left: the lock is written, but keeping a copy of an
# unreadable session larger than that room is cut short, and the log names
# why.
rm -f "$folder/filler" "$folder/killed-launch.lock" "$folder/instance.lock"
{ printf '{"queue":['; head -c 600000 /dev/zero | tr '\0' 'x'; } >"$session"
head -c 8M /dev/zero >"$folder/filler" 2>/dev/null || true
truncate -s -128K "$folder/filler"
run_and_quit "a little room" "$root/little-room.log" "Failed to keep the unreadable playback session"
grep -q "Failed to keep the unreadable playback session: write failed: No space left on device" "$root/little-room.log" \
  || { echo "the save cut short on a full disk did not name its cause"; cat "$root/little-room.log"; exit 1; }
rm -f "$session" "$folder"/playback-session.unreadable-*

# Room again, and a lock another machine wrote (QLockFile's own form: process,
# application, host, machine id, start time).
rm -f "$folder/filler"
printf '999999\ntamro\nanother-machine.example\n0123456789abcdef0123456789abcdef\n0\n' >"$folder/instance.lock"
run_and_quit "foreign lock, on the bus" "$root/foreign-bus.log"
grep -q "The data folder's lock was written on another machine: running on" "$root/foreign-bus.log" \
  || { echo "the bus owner did not run on past a foreign lock"; cat "$root/foreign-bus.log"; exit 1; }

status=0
DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus" timeout 60 "$app" >"$root/foreign-alone.log" 2>&1 || status=$?
if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then echo "the bus-less launch beside a foreign lock exited $status"; cat "$root/foreign-alone.log"; exit 1; fi
grep -qF "Tamro on another machine (another-machine.example, process 999999) holds $folder/instance.lock" "$root/foreign-alone.log" \
  || { echo "the bus-less launch did not name the foreign lock"; cat "$root/foreign-alone.log"; exit 1; }
grep -qF "remove that file and launch Tamro again" "$root/foreign-alone.log" \
  || { echo "the bus-less launch did not say how to free the folder"; cat "$root/foreign-alone.log"; exit 1; }
if grep -q "Main window shown" "$root/foreign-alone.log"; then echo "the bus-less launch started beside a foreign lock"; exit 1; fi

# $1: the log, then the app's arguments; starts the app as process 1 of a pid
# namespace of its own and sets `ns_app` to its pid out here.
start_in_namespace() {
  local log="$1"
  shift
  unshare --pid --fork --mount-proc "$app" "$@" >"$log" 2>&1 &
  ns_unshare=$!
  ns_app=""
  for _ in $(seq 100); do ns_app="$(pgrep -P "$ns_unshare" || true)"; [ -n "$ns_app" ] && return 0; sleep 0.1; done
  echo "the app did not start in a pid namespace"; cat "$log"; return 1
}

# $1: a label, $2: the log. A launch in a namespace killed at its window, then
# one more there: it removes the dead launch's lock and shows its window.
relaunch_in_namespace() {
  start_in_namespace "$root/$1-killed.log"
  wait_for_window "$root/$1-killed.log" || { kill -KILL "$ns_app" 2>/dev/null || true; return 1; }
  kill -KILL "$ns_app"
  wait "$ns_unshare" 2>/dev/null || true
  [ "$(head -n 1 "$folder/instance.lock" 2>/dev/null)" = 1 ] \
    || { echo "$1: the killed launch left no lock of process 1"; ls -la "$folder"; return 1; }
  start_in_namespace "$2"
  wait_for_window "$2" || { kill -KILL "$ns_app" 2>/dev/null || true; return 1; }
  grep -qF "The data folder's lock was left by process 1, which is this launch: removed it" "$2" \
    || { echo "$1: the relaunch did not take the dead launch's lock for stale"; cat "$2"; return 1; }
  kill -TERM "$ns_app"
  wait "$ns_unshare" || { local status=$?; echo "$1: the relaunch did not quit cleanly (status $status)"; tail -n 60 "$2"; return 1; }
}

rm -f "$folder/instance.lock"
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  relaunch_in_namespace "namespace, on the bus" "$root/namespace-bus.log"
  (
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus"
    relaunch_in_namespace "namespace, no bus" "$root/namespace-alone.log"
  )
  # A dead launch's lock whose removal lock a process outside the namespace
  # holds: the bus-less launch inside cannot name that holder, and says only
  # what it knows, naming no Tamro.
  true &
  dead=$!
  wait "$dead"
  printf '%s\n' "$dead" tamro "$(hostname)" "$(cat /etc/machine-id 2>/dev/null || cat /var/lib/dbus/machine-id)" \
    "$(cat /proc/sys/kernel/random/boot_id)" >"$folder/instance.lock"
  # The flock's holder is the process killed below, nothing it leaves behind.
  ( exec 9>"$folder/instance.lock.rmlock"; flock 9; exec sleep 120 ) >/dev/null 2>&1 &
  outside=$!
  for _ in $(seq 50); do [ -e "$folder/instance.lock.rmlock" ] && break; sleep 0.1; done
  status=0
  DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus" timeout 60 unshare --pid --fork --mount-proc "$app" \
    >"$root/namespace-unseen.log" 2>&1 || status=$?
  kill "$outside" 2>/dev/null || true
  wait "$outside" 2>/dev/null || true
  if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then echo "the launch beside an unseen holder exited $status"; cat "$root/namespace-unseen.log"; exit 1; fi
  grep -qF "A process this launch cannot see (one outside its process namespace, perhaps) holds $folder/instance.lock.rmlock" "$root/namespace-unseen.log" \
    || { echo "the launch beside an unseen holder did not say what it knows"; cat "$root/namespace-unseen.log"; exit 1; }
  if grep -q "Another Tamro" "$root/namespace-unseen.log"; then echo "the launch named a Tamro it cannot see"; exit 1; fi
  rm -f "$folder/instance.lock" "$folder/instance.lock.rmlock"
else
  echo "no pid namespace here: the relaunch in one is not tried"
fi
echo "a full disk, a foreign lock and a killed launch in a pid namespace keep no launch from starting but a bus-less one beside a foreign lock"
