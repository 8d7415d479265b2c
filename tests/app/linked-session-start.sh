#!/usr/bin/env bash
# The data folder a link to another disk, the saved session a relative link
# "../Sync/playback-session.json" in it, as a synced folder is linked in: the
# kernel takes that ".." from the other disk's folder. A start restores the
# session from there, a script command changes the queue, and the quit's save
# lands in the file the next start reads, not in a Sync folder beside the
# link. The files a person keeps beside it, of names a save's temporary file
# resembles ("playback-session.json.bak.tmp", "….documentation.tmp" among
# them), survive the start and the quit; only a killed save's own leftover
# of that session goes. A clear keeps the link; a link to a file that is no
# session is set aside, never copied. As root, a launch in folders of
# another user ends, writing nothing, and names the folder that is theirs.
set -euo pipefail
app="$1"
# The secret service the private bus starts would find the integration run's
# own keyring in its runtime folder, answer locked, and the start would wait
# for it with the script command held: none here, so the start is signed out.
unset XDG_RUNTIME_DIR
source "$(dirname "$0")/private-home.sh"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES="tamro.App.info=true;tamro.Player.info=true"
# No display: see data-folder-lock.sh.
unset DISPLAY
log="$root/app.log"
disk="$root/disk"
mkdir -p "$disk/Tamro" "$disk/Sync" "$XDG_DATA_HOME/Sync"
ln -s "$disk/Tamro" "$XDG_DATA_HOME/Tamro"
ln -s ../Sync/playback-session.json "$disk/Tamro/playback-session.json"
song() { printf '{"id":"%s","title":"Song %s","artists":[],"videoId":"%s","duration":200}' "$1" "$1" "$1"; }
printf '{"queue":[%s,%s,%s],"currentIndex":1,"currentVideoId":"bbbbbbbbbbb","progress":12,"duration":200,"ownerScope":"guest"}' \
  "$(song aaaaaaaaaaa)" "$(song bbbbbbbbbbb)" "$(song ccccccccccc)" >"$disk/Sync/playback-session.json"
kept="thesis.draft.tmp photo.1.tmp backup.2024.tmp report.final.tmp budget.xlsx.tmp playback-session.tmp
  playback-session.json.bak.tmp playback-session.json.old.tmp playback-session.json.v2.tmp
  playback-session.json.2024.tmp playback-session.json.draft.tmp playback-session.json.documentation.tmp
  playback-session.json.thesisversion.tmp"
for folder in "$disk/Sync" "$XDG_DATA_HOME/Sync" "$disk/Tamro"; do
  for name in $kept; do echo "the user's own" >"$folder/$name"; done
done
echo "left by a killed save" >"$disk/Sync/playback-session.json.tamro-save~00001f8e2c0ab9d7.tmp"
touch -d '2001-01-01' "$disk"/*/*.tmp "$XDG_DATA_HOME"/Sync/*.tmp

fail() { echo "linked-session-start.sh: $1"; tail -n 60 "$log"; kill -KILL "$pid" 2>/dev/null || true; exit 1; }
"$app" >"$log" 2>&1 &
pid=$!
for _ in $(seq 600); do grep -q "Restored playback session with 3 songs" "$log" && break; sleep 0.1; done
grep -q "Restored playback session with 3 songs" "$log" || fail "the session behind the links was not restored"
gdbus call --session --dest com.tamro.Tamro --object-path /com/tamro/Tamro \
  --method com.tamro.Tamro.Scripting.AddToQueue "<['ddddddddddd']>" "@a{sv} {}" >/dev/null \
  || fail "the script command was not taken"
for _ in $(seq 300); do grep -q "Saved playback session with 4 songs" "$log" && break; sleep 0.1; done
grep -q "Saved playback session with 4 songs" "$log" || fail "the changed queue was not saved"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the quit ended the app with status $status"
if grep -q "Failed to save the playback session" "$log"; then fail "a save of the session failed"; fi

grep -q ddddddddddd "$disk/Sync/playback-session.json" || fail "the save did not reach the file the start read"
[ -L "$disk/Tamro/playback-session.json" ] || fail "the link was replaced"
[ ! -e "$XDG_DATA_HOME/Sync/playback-session.json" ] || fail "the save wrote a file beside the data folder's link"
for folder in "$disk/Sync" "$XDG_DATA_HOME/Sync" "$disk/Tamro"; do
  for name in $kept; do [ -f "$folder/$name" ] || { ls -la "$folder"; fail "$folder/$name was removed"; }; done
done
[ ! -e "$disk/Sync/playback-session.json.tamro-save~00001f8e2c0ab9d7.tmp" ] || fail "the killed save's leftover stayed"
echo "the session behind a relative link in a linked data folder is saved where it is read; the user's files stay"

# start <line>: a start, until it logs the line.
start() {
  "$app" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do grep -q "$1" "$log" && return; sleep 0.1; done
  fail "the start never logged \"$1\""
}
quit() {
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the quit ended the app with status $status"
}

# A signed-out start clears a signed-in session: the link stays, what it led
# to goes, and the next save lands there again.
printf '{"queue":[%s],"currentIndex":0,"currentVideoId":"aaaaaaaaaaa","progress":0,"duration":200,"ownerScope":"authenticated"}' \
  "$(song aaaaaaaaaaa)" >"$disk/Sync/playback-session.json"
start "Cleared saved queue"
gdbus call --session --dest com.tamro.Tamro --object-path /com/tamro/Tamro \
  --method com.tamro.Tamro.Scripting.AddToQueue "<['eeeeeeeeeee']>" "@a{sv} {}" >/dev/null \
  || fail "the script command after the clear was not taken"
for _ in $(seq 300); do grep -q "Saved playback session with 1 songs" "$log" && break; sleep 0.1; done
grep -q "Saved playback session with 1 songs" "$log" || fail "the queue after the clear was not saved"
quit
[ -L "$disk/Tamro/playback-session.json" ] || fail "the clear removed the session's link"
grep -q eeeeeeeeeee "$disk/Sync/playback-session.json" || fail "the save after the clear did not reach the link's target"
if grep -q aaaaaaaaaaa "$disk/Sync/playback-session.json"; then fail "the cleared session came back"; fi
echo "a clear keeps the session's link, and the next save lands in its target"

# A link to a file that is no session (a key): the link is set aside, the key
# neither copied nor changed.
mkdir -p "$disk/keys"
printf -- '-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXk\n' >"$disk/keys/id"
chmod 0600 "$disk/keys/id"
key="$(stat -c '%a %s %Y' "$disk/keys/id")"
ln -sfn ../keys/id "$disk/Tamro/playback-session.json"
start "Kept the unreadable playback session as"
quit
[ "$(stat -c '%a %s %Y' "$disk/keys/id")" = "$key" ] || fail "the key behind the link changed"
if grep -rlq "PRIVATE KEY" "$disk/Tamro"; then fail "the data folder holds a copy of the key"; fi
aside="$(ls "$disk/Tamro" | grep '^playback-session.unreadable-')" || fail "nothing was set aside"
[ "$(readlink "$disk/Tamro/$aside")" = ../keys/id ] || fail "what was set aside is not the link"
echo "a refused session link is set aside as a link, its target never copied"

# Root run with a user's HOME (sudo keeping it): the user's folders and files
# would become root's. Such a launch writes nothing there and says so once.
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534 "$disk" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  listing() { find -L "$disk" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" -printf '%u %m %s %T@ %p\n' | sort; }
  before="$(listing)"
  status=0
  timeout 10 "$app" >"$log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "a launch in another user's folders ended with status $status"
  [ "$(grep -c "belongs to another user (uid 65534), so this launch ends" "$log")" -eq 1 ] \
    || fail "a launch in another user's folders did not say once why it ends"
  [ "$(listing)" = "$before" ] || { diff <(echo "$before") <(listing); fail "a launch in another user's folders changed them"; }
  echo "a launch in another user's folders writes nothing there and says why"
  # The app's cache folder still to be made in the user's: the line names
  # the folder that is theirs, not the one the launch did not make.
  chown -R 0 "$disk" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  rm -rf "$XDG_CACHE_HOME/Tamro"
  status=0
  timeout 10 "$app" >"$log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "a launch in another user's cache folder ended with status $status"
  grep -qxF "tamro: $XDG_CACHE_HOME belongs to another user (uid 65534), so this launch ends: what it saved there would be this user's (uid 0). Launch Tamro as that user." "$log" \
    || fail "a launch in another user's cache folder did not name that folder"
  [ ! -e "$XDG_CACHE_HOME/Tamro" ] || fail "a launch in another user's cache folder made the app's folder there"
  echo "a launch refused over another user's folder names the folder that exists"
fi
