#!/usr/bin/env bash
# What lies at a path the app opens may be no file it wrote: a FIFO (a plain
# open blocks) or a link to /dev/zero (a plain read never ends). The paths are
# found, not listed: a short UI-test walk and a real start after it run under
# strace, and every path they touch under the app's config, data and cache
# folders (the web engine's own folders aside) that is no folder and no
# temporary a save renamed into place is, one at a time, made a FIFO and a
# link to /dev/zero beside what the walk left; every file the web engine's
# folders hold after the walk and the start is, all at once, made a FIFO and
# a link to /dev/zero, and each must be set aside. Each real start there shows
# its main window, finishes its start-up (a volume set over the session bus,
# held until then and saved in the settings, shows in the player's state),
# peaks under 1.5 GB resident, and ends with status 0 within 10 s of SIGTERM.
# Then, while a start runs, every found file is made, all at once, a link to a
# device node made for the test, a link to another user's file (as root), or
# a FIFO, and saves follow (fifty volumes and a song over the bus, the quit):
# what the links lead to keeps its kind, owner, mode and content, the bus
# keeps answering, the quit ends within 10 s, and each refusal is one line.
# The starts run side by side, each on its own copy of the walked folders and
# its own session bus. The folders the app makes private are found and
# tried the same way (further below).
set -euo pipefail
app="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/private-home.sh"
command -v strace >/dev/null || { echo "SKIP: strace is not installed (scripts/install-deps.sh)"; exit 77; }
strace -f -qq -o /dev/null true || { echo "strace cannot trace a child here"; exit 1; }
export QT_QUICK_BACKEND=software QT_LOGGING_RULES="tamro.App.info=true;tamro.Player.info=true;tamro.API.info=true"
# Leaks are other tests' business; each start here ends as soon as its checks pass.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export LC_ALL=C

# Far below what reading /dev/zero took (gigabytes in seconds), far above a start.
limit_kb=$((1536 * 1024))
# The app's folders and the web engine's in them (its own profile's, and the
# engine's default profile's), below a root.
folders=(config/Tamro data/Tamro cache/Tamro)
engine_folders=(data/Tamro/WebEngine cache/Tamro/WebEngine data/Tamro/QtWebEngine cache/Tamro/QtWebEngine)

# The walk, in the private home: UI-test mode under a virtual X server, each
# music section by its key and the settings window opened and closed, then
# SIGTERM.
bash "$here/../support/with-xvfb.sh" -s "-screen 0 1400x900x24" bash -s "$app" "$root" <<'INNER'
set -euo pipefail
app="$1"; root="$2"
unset QT_QPA_PLATFORM
strace -f -qq -e trace=%file,fchmod -e signal=none -o "$root/walk.trace" "$app" -UITestMode -SkipAuth >"$root/walk.log" 2>&1 &
tracer=$!
window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name '^Tamro$' 2>/dev/null | head -1)" || true
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the walk's window never showed"; cat "$root/walk.log"; kill "$tracer"; exit 1; }
pid="$(pgrep -P "$tracer" -x tamro)"
# Keys reach the sections once the start-up's first page is in.
for _ in $(seq 300); do grep -q "Home content loaded" "$root/walk.log" && break; sleep 0.1; done
xdotool windowfocus --sync "$window"
for section in 1 2 3 1; do xdotool key "ctrl+$section"; sleep 0.5; done
xdotool key ctrl+comma
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Settings$' >/dev/null 2>&1 && break; sleep 0.2; done
xdotool key ctrl+w
kill -TERM "$pid"
wait "$tracer" || { echo "the walk did not end cleanly"; cat "$root/walk.log"; exit 1; }
INNER

# What the walk left, for every start to begin from.
profile="$root/profile"
for folder in "${folders[@]}"; do
  mkdir -p "$profile/$folder"
  [ ! -d "$root/$folder" ] || cp -a "$root/$folder/." "$profile/$folder/"
done

export QT_QPA_PLATFORM=offscreen
# No display: see data-folder-lock.sh.
unset DISPLAY

gdbus_call() {
  gdbus call --session --timeout 10 --dest com.tamro.Tamro --object-path /com/tamro/Tamro \
    --method "com.tamro.Tamro.Scripting.$1" "${@:2}"
}

# $1: the log; answers once the window shows and the start-up is done.
settled() {
  for _ in $(seq 600); do grep -q "Main window shown" "$1" && break; sleep 0.1; done
  grep -q "Main window shown" "$1" || { echo "the window never showed"; return 1; }
  gdbus_call SetVolume "<57>" >/dev/null || { echo "the bus got no answer to SetVolume"; return 1; }
  local info=""
  for _ in $(seq 300); do
    info="$(gdbus_call GetPlayerInfo)" || { echo "the bus got no answer to GetPlayerInfo"; return 1; }
    case "$info" in *'"volume":56}'*) return 0 ;; esac
    sleep 0.1
  done
  echo "the start-up never finished: $info"
  return 1
}

# $1: the app's pid, $2: the pid of this shell's child it runs as (its own,
# or its tracer's); ends it by SIGTERM, which must take at most 10 s.
quit() {
  kill -TERM "$1"
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1"; wait "$2" 2>/dev/null || true
    echo "still running 10 s after SIGTERM"; return 1
  fi
  local status=0
  wait "$2" || status=$?
  [ "$status" -eq 0 ] || { echo "ended with status $status"; return 1; }
}

# $1: a case's folder, $2: its bus's address and pid; the app's folders and
# bus there, for what runs after in this shell.
use_folders() {
  export HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" XDG_CACHE_HOME="$1/cache"
  export XDG_RUNTIME_DIR="$1/runtime"
  DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$2")"
  export DBUS_SESSION_BUS_ADDRESS
}

# $1: a folder; a real start there on a copy of what the walk left and a
# session bus of its own, checked as the header says. With $2 (a trace
# file) it runs under strace. Says what failed into "$1/result".
# The secret service the bus starts on demand keeps its socket in the
# runtime folder: one of another bus's found there would answer in its
# stead, and the start-up's look into it would wait for the bus's timeout.
real_start() {
  local dir="$1" log="$1/app.log" bus bus_pid status=0
  mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/cache"
  mkdir -p -m 0700 "$dir/runtime"
  bus="$(XDG_RUNTIME_DIR="$dir/runtime" dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)"
  bus_pid="$(sed -n 2p <<<"$bus")"
  (
    use_folders "$dir" "$bus"
    local child pid
    if [ -n "${2:-}" ]; then
      strace -f -qq -e trace=%file,fchmod -e signal=none -o "$2" "$app" >"$log" 2>&1 &
      child=$!
      pid=""
      for _ in $(seq 100); do pid="$(pgrep -P "$child" -x tamro)" && break; sleep 0.1; done
      [ -n "$pid" ] || { echo "strace started no app"; kill -KILL "$child"; exit 1; }
    else
      "$app" >"$log" 2>&1 &
      child=$!
      pid=$child
    fi
    if ! settled "$log"; then kill -KILL "$pid" 2>/dev/null || true; wait "$child" 2>/dev/null || true; exit 1; fi
    # The peak: a flood that came and went still shows.
    local hwm
    hwm="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
    if [ "$hwm" -gt "$limit_kb" ]; then
      echo "grew to $hwm kB resident"; kill -KILL "$pid"; wait "$child" 2>/dev/null || true; exit 1
    fi
    # $3: what to do while it runs (with the folder and the log).
    if [ -n "${3:-}" ] && ! "$3" "$dir" "$log"; then kill -KILL "$pid"; wait "$child" 2>/dev/null || true; exit 1; fi
    quit "$pid" "$child"
  ) >"$dir/result" 2>&1 || status=$?
  kill "$bus_pid" 2>/dev/null || true
  [ "$status" -ne 0 ] || echo ok >"$dir/result"
}

# The real start the files are found in.
found_in="$root/found-in"
mkdir -p "$found_in"
cp -a "$profile/." "$found_in/"
real_start "$found_in" "$root/start.trace"
[ "$(cat "$found_in/result")" = ok ] || { echo "the traced start: $(cat "$found_in/result")"; cat "$found_in/app.log"; exit 1; }

# $1: a trace, $2: the root its run had; the paths it touched under the app's
# folders, below that root (one line each), then "-" and those that are no
# file: made or opened as a folder, the folder an unnamed file was made in,
# or the first path of a rename (a temporary moved into place).
pattern_below() {
  local alternatives
  alternatives="$(printf "$1/%s|" "${folders[@]}")"
  printf '"(%s)/[^"]+"' "${alternatives%|}"
}
touched() {
  local pattern
  pattern="$(pattern_below "$2")"
  grep -oE "$pattern" "$1" | tr -d '"' | sed "s|^$2/||" || true
}
no_files() {
  local pattern
  pattern="$(pattern_below "$2")"
  {
    grep -E '^[0-9]+ +mkdir(at)?\(|O_DIRECTORY|O_TMPFILE' "$1" | grep -oE "$pattern" | tr -d '"' || true
    grep -E '^[0-9]+ +rename(at2?)?\(' "$1" | sed -E 's/^[^"]*"([^"]*)".*/\1/' || true
  } | sed "s|^$2/||"
}
candidates="$( {
  touched "$root/walk.trace" "$root"
  touched "$root/start.trace" "$found_in"
  for base in "$root" "$found_in"; do
    for folder in "${folders[@]}"; do
      [ ! -d "$base/$folder" ] || find "$base/$folder" -type f | sed "s|^$base/||"
    done
  done
} | sort -u)"
left_out="$( { no_files "$root/walk.trace" "$root"; no_files "$root/start.trace" "$found_in"; } | sort -u)"
found=()
while IFS= read -r path; do
  [ -n "$path" ] && [ ! -d "$root/$path" ] && [ ! -d "$found_in/$path" ] || continue
  inside_engine=""
  for engine in "${engine_folders[@]}"; do case "$path" in "$engine"/*) inside_engine=yes ;; esac; done
  [ -n "$inside_engine" ] || found+=("$path")
done < <(comm -23 <(printf '%s\n' "$candidates") <(printf '%s\n' "$left_out"))
[ "${#found[@]}" -gt 0 ] || { echo "the runs touched no file under the app's folders"; exit 1; }
echo "found ${#found[@]} files:"
printf '  %s\n' "${found[@]}"
# The engine's files, whatever they are: it opens them without the app.
engine_files="$root/engine-files"
for base in "$root" "$found_in"; do
  for engine in "${engine_folders[@]}"; do
    [ ! -d "$base/$engine" ] || find "$base/$engine" -type f | sed "s|^$base/||"
  done
done | sort -u >"$engine_files"
[ -s "$engine_files" ] || { echo "the runs left no file in the web engine's folders"; exit 1; }
echo "found $(wc -l <"$engine_files") files in the web engine's folders:"
sed 's/^/  /' "$engine_files"

# $1: the case's folder, $2: the file's path below the root, $3: fifo or zero.
run_case() {
  mkdir -p "$1"
  cp -a "$profile/." "$1/"
  rm -rf "${1:?}/$2"
  mkdir -p "$(dirname "$1/$2")"
  if [ "$3" = fifo ]; then mkfifo "$1/$2"; else ln -s /dev/zero "$1/$2"; fi
  real_start "$1"
}

# $1: the case's folder, $2: fifo or zero; every file of the engine's at once.
run_engine_case() {
  mkdir -p "$1"
  cp -a "$profile/." "$1/"
  local path
  while IFS= read -r path; do
    rm -rf "${1:?}/$path"
    mkdir -p "$(dirname "$1/$path")"
    if [ "$2" = fifo ]; then mkfifo "$1/$path"; else ln -s /dev/zero "$1/$path"; fi
  done <"$engine_files"
  real_start "$1"
  [ "$(cat "$1/result")" = ok ] || return 0
  # Each was set aside, none left for the next start.
  local kept=()
  while IFS= read -r path; do
    if [ -L "$1/$path" ] || [ -p "$1/$path" ]; then kept+=("$path"); fi
  done <"$engine_files"
  [ "${#kept[@]}" -eq 0 ] || echo "left in place: ${kept[*]}" >"$1/result"
}

# $1: the case's folder, $2: its log. While the app runs, every found file
# becomes what "$1/kind" names; then saves.
replace_while_running() {
  local path kind target
  kind="$(cat "$1/kind")"
  target="$1/targets/theirs"
  # A save still on its way when a file is replaced renames its new file over
  # the link (as it should), and the later saves land: the settings' save of
  # the start-up's volume is waited for, its lock gone with it.
  local settings="$1/config/Tamro/Tamro.json"
  landed() { grep -q '"playerVolume":0.57[,}]' "$settings" 2>/dev/null && [ ! -e "$settings.lock" ]; }
  for _ in $(seq 100); do landed && break; sleep 0.1; done
  landed || { echo "the start-up's volume never reached the settings file"; return 1; }
  for path in "${found[@]}"; do
    rm -rf "${1:?}/$path"
    mkdir -p "$(dirname "$1/$path")"
    if [ "$kind" = fifo ]; then mkfifo "$1/$path"; else ln -s "$target" "$1/$path"; fi
  done
  # Fifty changes, as a dragged slider makes: each store's refusal is said once.
  local volume
  for volume in $(seq 74 -1 24); do
    gdbus_call SetVolume "<$volume>" >/dev/null || { echo "the bus got no answer to SetVolume after the files became a $kind"; return 1; }
  done
  gdbus_call SetVolume "<23>" >/dev/null || { echo "the bus got no answer to SetVolume after the files became a $kind"; return 1; }
  gdbus_call AddToQueue "<['ddddddddddd']>" "@a{sv} {}" >/dev/null \
    || { echo "the bus got no answer to AddToQueue after the files became a $kind"; return 1; }
  local info=""
  for _ in $(seq 100); do
    info="$(gdbus_call GetPlayerInfo)" || { echo "the bus got no answer to GetPlayerInfo after the files became a $kind"; return 1; }
    case "$info" in *'"volume":23}'*) break ;; esac
    sleep 0.1
  done
  case "$info" in *'"volume":23}'*) ;; *) echo "the volume set after the files became a $kind never showed: $info"; return 1 ;; esac
  # The changes' saves have run (or been refused) before the quit's.
  sleep 1
  gdbus_call GetPlayerInfo >/dev/null || { echo "the bus stopped answering after the files became a $kind"; return 1; }
}

# $1: the case's folder, $2: device, foreign or fifo.
run_running_case() {
  mkdir -p "$1/targets"
  cp -a "$profile/." "$1/"
  echo "$2" >"$1/kind"
  local target="$1/targets/theirs" look
  case "$2" in
    device) mknod "$target" c 1 5 ;;
    foreign) echo '{"theirs":true}' >"$target"; chmod 0640 "$target"; chown 65534:65534 "$target" ;;
  esac
  look() { [ ! -e "$target" ] || { stat -c '%i %F %u %g %a %t:%T %s %Y' "$target"; [ ! -f "$target" ] || sha256sum <"$target"; }; }
  local before
  before="$(look)"
  real_start "$1" "" replace_while_running
  [ "$(cat "$1/result")" = ok ] || return 0
  [ "$(look)" = "$before" ] || { echo "what the links led to changed: $before -> $(look)" >"$1/result"; return 0; }
  # Each refusal is one line: a run of a store's refused saves (fifty
  # volumes, a song, the quit) is said as it begins.
  local repeated
  repeated="$(grep -F "$target" "$1/app.log" | sort | uniq -c | awk '$1 > 1' | head -3)" || true
  [ -z "$repeated" ] || { echo "a refusal was said again and again: $repeated" >"$1/result"; return 0; }
  if [ "$2" != fifo ] && ! grep -q "Failed to save the settings file: .*$target" "$1/app.log"; then
    echo "the settings' refused save was not said" >"$1/result"
  fi
}

# Two starts at once on two cores, at most four.
parallel="$(nproc)"
parallel=$(( parallel > 4 ? 4 : (parallel < 2 ? 2 : parallel) ))
n=0
for path in "${found[@]}"; do
  for kind in fifo zero; do
    n=$((n + 1))
    if [ "$kind" = fifo ]; then echo "$path as a FIFO"; else echo "$path as a link to /dev/zero"; fi >"$root/case-$n.name"
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run_case "$root/case-$n" "$path" "$kind" &
  done
done
for kind in fifo zero; do
  n=$((n + 1))
  if [ "$kind" = fifo ]; then echo "every file of the web engine's as a FIFO"; else echo "every file of the web engine's as a link to /dev/zero"; fi >"$root/case-$n.name"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_engine_case "$root/case-$n" "$kind" &
done
running_kinds=(fifo)
[ "$(id -u)" -ne 0 ] || running_kinds+=(device foreign)
for kind in "${running_kinds[@]}"; do
  n=$((n + 1))
  case "$kind" in
    fifo) echo "every file made a FIFO while the app runs" ;;
    device) echo "every file made a link to a device node while the app runs" ;;
    foreign) echo "every file made a link to another user's file while the app runs" ;;
  esac >"$root/case-$n.name"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_running_case "$root/case-$n" "$kind" &
done
wait
failed=0
for i in $(seq "$n"); do
  if [ "$(cat "$root/case-$i/result" 2>/dev/null)" = ok ]; then
    echo "$(cat "$root/case-$i.name"): shown, started up, small, quit, answering"
  else
    failed=1
    echo "$(cat "$root/case-$i.name"): $(cat "$root/case-$i/result" 2>/dev/null || echo 'no result')"
    tail -n 30 "$root/case-$i/app.log" 2>/dev/null || true
  fi
done
[ "$failed" -eq 0 ] || exit 1

# The stores say what they set aside.
for i in $(seq "$n"); do
  case "$(cat "$root/case-$i.name")" in
    "config/Tamro/Tamro.json as a FIFO")
      grep -q "Settings file was unreadable (a FIFO); moved aside" "$root/case-$i/app.log" \
        || { echo "the settings FIFO was not set aside"; cat "$root/case-$i/app.log"; exit 1; } ;;
    "data/Tamro/playback-session.json as a link to /dev/zero")
      grep -q "Failed to restore playback session: the file is a link to a device" "$root/case-$i/app.log" \
        || { echo "the session link was not refused"; cat "$root/case-$i/app.log"; exit 1; } ;;
  esac
done
echo "a FIFO or a link to /dev/zero at any of the ${#found[@]} files, or at the web engine's files, keeps no start from showing its window, starting up or quitting"

# The folders the app makes private, found as the files are: each one it
# set 0700, by path or through a descriptor it opened as a folder. Each is made, before a start, a FIFO, a link to a device node
# made for the test and a link to another user's folder; and (but the web
# engine's, which the engine itself writes through by path while it runs)
# each is made them in turn while the app runs. Nothing they lead to may
# change owner, mode or content; the app shows, answers the bus and quits, or
# (its data folder) ends at once; what it refuses, it says in one line.
# $1: a trace, $2: the root its run had.
made_private() {
  awk '
    / openat\(AT_FDCWD, "/ && /O_DIRECTORY/ {
      match($0, /"[^"]*"/); path = substr($0, RSTART + 1, RLENGTH - 2)
      if (match($0, /\) = [0-9]+$/)) opened[$1 " " substr($0, RSTART + 4)] = path
      else if ($0 ~ /<unfinished \.\.\.>$/) pending[$1] = path
      next
    }
    /<\.\.\. openat resumed>/ {
      if (($1 in pending) && match($0, /= [0-9]+$/)) opened[$1 " " substr($0, RSTART + 2)] = pending[$1]
      delete pending[$1]; next
    }
    / chmod\("[^"]*", 0700/ { match($0, /"[^"]*"/); print substr($0, RSTART + 1, RLENGTH - 2); next }
    / fchmod\([0-9]+, 0700/ {
      match($0, /fchmod\([0-9]+/); key = $1 " " substr($0, RSTART + 7, RLENGTH - 7)
      if (key in opened) print opened[key]
    }' "$1" | while IFS= read -r path; do
    for folder in "${folders[@]}"; do
      case "$path" in "$2/$folder" | "$2/$folder"/*) echo "${path#"$2/"}" ;; esac
    done
  done
}
mapfile -t private < <( { made_private "$root/walk.trace" "$root"; made_private "$root/start.trace" "$found_in"; } | sort -u)
# Those a real start makes private, and so must say it refuses; the walk's
# others (the image cache's, once an image shows) may go unused.
made_private "$root/start.trace" "$found_in" | sort -u >"$root/private-at-start"
[ "${#private[@]}" -gt 0 ] || { echo "the runs made no folder private"; exit 1; }
echo "found ${#private[@]} folders made private:"
printf '  %s\n' "${private[@]}"
if [ "$(id -u)" -eq 0 ]; then kinds=(fifo device theirs); else kinds=(fifo); echo "not root: a FIFO only"; fi

# $1: the case's folder, $2: the private folder's path below it, $3: the kind.
place() {
  rm -rf "${1:?}/$2"
  mkdir -p "$(dirname "$1/$2")"
  case "$3" in
    fifo) mkfifo -m 0640 "$1/$2" ;;
    device) ln -s "$1/outside/node" "$1/$2" ;;
    theirs) ln -s "$1/outside/theirs" "$1/$2" ;;
  esac
}
# What the case's outside holds; with $3, what lies at the folder's place.
outside_listing() {
  find "$1/outside" -printf '%y %u %g %m %s %p\n' | sort
  find "$1/outside" -type f -exec md5sum {} + | sort
  [ -z "${3:-}" ] || stat -c '%F %u %a' "$1/$2"
}
# $1: the case's folder, $2: the private folder, $3: before or while.
run_folder_case() {
  local dir="$1" folder="$2" when="$3" log="$1/app.log" bus bus_pid status=0
  mkdir -p "$dir/outside/theirs/photos" "$dir/home" "$dir/config" "$dir/data" "$dir/cache"
  mkdir -p -m 0700 "$dir/runtime"
  cp -a "$profile/." "$dir/"
  echo "their notes" >"$dir/outside/theirs/notes.txt"
  chown -R 65534:65534 "$dir/outside/theirs" 2>/dev/null || true
  chmod 0750 "$dir/outside/theirs"
  { mknod -m 0640 "$dir/outside/node" c 1 3 2>/dev/null || true; }
  [ "$when" = while ] || place "$dir" "$folder" "$4"
  local before
  before="$(outside_listing "$dir" "$folder" ${4:+at})"
  bus="$(XDG_RUNTIME_DIR="$dir/runtime" dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)"
  bus_pid="$(sed -n 2p <<<"$bus")"
  (
    use_folders "$dir" "$bus"
    "$app" >"$log" 2>&1 &
    local pid=$!
    for _ in $(seq 600); do grep -q "Main window shown" "$log" && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if ! kill -0 "$pid" 2>/dev/null; then
      # Ended at once: only a launch that says in one line it cannot keep its data there.
      local ended=0
      wait "$pid" || ended=$?
      [ "$ended" -eq 1 ] && [ "$(grep -c '^tamro: ' "$log")" -eq 1 ] && grep -q "^tamro: .*$dir/$folder" "$log" \
        || { echo "ended with status $ended"; exit 1; }
      exit 0
    fi
    if ! settled "$log"; then kill -KILL "$pid" 2>/dev/null || true; exit 1; fi
    if [ "$when" = while ]; then
      local kind
      mv "$dir/$folder" "$dir/$folder.away"
      for kind in "${kinds[@]}"; do
        place "$dir" "$folder" "$kind"
        # A queue to save, and a setting.
        gdbus_call AddToQueue "<['ddddddddddd']>" "@a{sv} {}" >/dev/null && gdbus_call SetVolume "<33>" >/dev/null \
          && gdbus_call GetPlayerInfo >/dev/null \
          || { echo "the bus got no answer with the folder $kind"; kill -KILL "$pid"; exit 1; }
      done
    fi
    quit "$pid" "$pid"
  ) >"$dir/result" 2>&1 || status=$?
  kill "$bus_pid" 2>/dev/null || true
  [ "$status" -eq 0 ] || return 0
  local after
  after="$(outside_listing "$dir" "$folder" ${4:+at})"
  [ "$after" = "$before" ] || { echo "what it led to changed:"; diff <(echo "$before") <(echo "$after"); } >"$dir/result"
  [ "$after" = "$before" ] || return 0
  local said
  said="$(grep -E 'left as it is|so this launch ends|cannot create its' "$log" | grep -cF "$dir/$folder")" || true
  if [ "$when" = before ] && [ "$said" -ne 1 ] && grep -qxF "$folder" "$root/private-at-start"; then
    echo "said $said times what it refused" >"$dir/result"; return 0
  fi
  if [ "$said" -gt 1 ]; then echo "said $said times what it refused" >"$dir/result"; return 0; fi
  echo ok >"$dir/result"
}
m=0
for folder in "${private[@]}"; do
  for kind in "${kinds[@]}"; do
    m=$((m + 1))
    echo "$folder as $kind before the start" >"$root/folder-case-$m.name"
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run_folder_case "$root/folder-case-$m" "$folder" before "$kind" &
  done
  inside_engine=""
  for engine in "${engine_folders[@]}"; do case "$folder" in "$engine" | "$engine"/*) inside_engine=yes ;; esac; done
  [ -z "$inside_engine" ] || continue
  m=$((m + 1))
  echo "$folder made ${kinds[*]} while the app runs" >"$root/folder-case-$m.name"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_folder_case "$root/folder-case-$m" "$folder" while &
done
wait
failed=0
for i in $(seq "$m"); do
  if [ "$(cat "$root/folder-case-$i/result" 2>/dev/null)" = ok ]; then
    echo "$(cat "$root/folder-case-$i.name"): left as it was"
  else
    failed=1
    echo "$(cat "$root/folder-case-$i.name"): $(cat "$root/folder-case-$i/result" 2>/dev/null || echo 'no result')"
    tail -n 30 "$root/folder-case-$i/app.log" 2>/dev/null || true
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "a FIFO, a link to a device or to another user's folder at any of the ${#private[@]} folders made private leaves what it leads to as it was"
